#include "content/demo_content.h"

#include "content/register_operators.h"
#include "scene/scene_render.h"

namespace zemb {

DemoContent::DemoContent(const ContentStreams& streams, int bitsPerPixel) {
    registerAllOperators();
    std::string error = buildTextures(streams.textureGroups, bitsPerPixel);
    if (!error.empty()) buildError_ = "textures: " + error;
    error = buildScenes(streams.scenes);
    if (!error.empty() && buildError_.empty()) buildError_ = error;
}

void DemoContent::render(int part, float time, int camera) { zemb::render(part, time, camera); }

}  // namespace zemb
