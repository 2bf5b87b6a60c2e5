/*
 * Implements DemoContent on top of ContentBuild and the scene and texture builders. Construction
 * runs a whole build and keeps only its first error, while the rebuild methods redo textures or
 * single scenes between frames.
 */
#include "content/demo_content.h"

#include "content/content_build.h"
#include "scene/scene_render.h"
#include "texture/texture_store.h"

namespace zemb {

DemoContent::DemoContent(const ContentStreams& streams, int bitsPerPixel) {
    ContentBuild build(streams, bitsPerPixel);
    build.finish();
    buildError_ = build.error();
}

DemoContent::DemoContent(const ContentBuild& finished) : buildError_(finished.error()) {}

std::string DemoContent::rebuildScene(int part, SceneStream stream) {
    SceneRecord* record = sceneRecord(part);
    if (!record) return "no part " + std::to_string(part + 1);
    return buildScene(*record, stream);
}

// Scenes are rebuilt even when the textures failed. The texture error, prefixed, is returned in
// place of any scene error, so the caller gets one message.
std::string DemoContent::rebuildAll(const ContentStreams& streams, int bitsPerPixel) {
    releaseTextureStore();
    std::string error = buildTextures(streams.textureGroups, bitsPerPixel);
    if (!error.empty()) error = "textures: " + error;
    const std::string scenes = buildScenes(streams.scenes);
    return error.empty() ? scenes : error;
}

void DemoContent::render(int part, float time, int camera) { zemb::render(part, time, camera); }

}  // namespace zemb
