#include "content/demo_content.h"

#include "content/content_build.h"
#include "scene/scene_render.h"

namespace zemb {

DemoContent::DemoContent(const ContentStreams& streams, int bitsPerPixel) {
    ContentBuild build(streams, bitsPerPixel);
    build.finish();
    buildError_ = build.error();
}

DemoContent::DemoContent(const ContentBuild& finished) : buildError_(finished.error()) {}

void DemoContent::render(int part, float time, int camera) { zemb::render(part, time, camera); }

}  // namespace zemb
