#include "content/demo_content.h"

#include "content/register_operators.h"
#include "scene/scene_render.h"
#include "texture/texture_store.h"

namespace zemb {

DemoContent::DemoContent(const ContentStreams& streams, int bitsPerPixel) {
    registerAllOperators();
    std::string error = buildTextures(streams.textureGroups, bitsPerPixel);
    if (!error.empty()) buildError_ = "textures: " + error;
    error = buildScenes(streams.scenes);
    if (!error.empty() && buildError_.empty()) buildError_ = error;
}

std::string DemoContent::rebuildScene(int part, SceneStream stream) {
    SceneRecord* record = sceneRecord(part);
    if (!record) return "no part " + std::to_string(part + 1);
    return buildScene(*record, stream);
}

std::string DemoContent::rebuildAll(const ContentStreams& streams, int bitsPerPixel) {
    releaseTextureStore();
    std::string error = buildTextures(streams.textureGroups, bitsPerPixel);
    if (!error.empty()) error = "textures: " + error;
    const std::string scenes = buildScenes(streams.scenes);
    return error.empty() ? scenes : error;
}

void DemoContent::render(int part, float time, int camera) { zemb::render(part, time, camera); }

}  // namespace zemb
