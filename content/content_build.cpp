#include "content/content_build.h"

#include "content/registry/register_operators.h"
#include "scene/scene_builder.h"
#include "scene/scene_record.h"

namespace zemb {

ContentBuild::ContentBuild(const ContentStreams& streams, int bitsPerPixel)
    : streams_(streams), bitsPerPixel_(bitsPerPixel) {}

void ContentBuild::step() {
    if (done()) return;
    const int step = next_++;
    constexpr int kFirstGroup = 1;
    constexpr int kUpload = kFirstGroup + kTextureGroupCount;
    constexpr int kFirstScene = kUpload + 1;
    if (step == 0) {
        registerAllOperators();
    } else if (step < kUpload) {
        const int g = step - kFirstGroup;
        const TextureGroup& group = streams_.textureGroups[static_cast<std::size_t>(g)];
        const std::string fault = runGroupOperators(group);
        if (!fault.empty() && textureError_.empty()) textureError_ = "group " + std::to_string(g) + ": " + fault;
        storedImages_ = keepGroupImages(group, storedImages_);
    } else if (step == kUpload) {
        uploadTextureStore(bitsPerPixel_);
        if (!textureError_.empty()) error_ = "textures: " + textureError_;
    } else {
        const int part = step - kFirstScene;
        const std::string fault = buildScene(*sceneRecord(part), streams_.scenes[static_cast<std::size_t>(part)]);
        if (!fault.empty() && error_.empty()) error_ = "scene " + std::to_string(part) + ": " + fault;
    }
}

void ContentBuild::finish() {
    while (!done()) step();
}

}  // namespace zemb
