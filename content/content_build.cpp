/*
 * Runs the content build one call at a time, with next_ as its cursor. Step 0 registers operators,
 * the next kTextureGroupCount steps run one texture group each, the step after uploads the texture
 * store, and each later step builds one scene.
 */
#include "content/content_build.h"

#include "content/registry/register_operators.h"
#include "scene/scene_builder.h"
#include "scene/scene_record.h"

namespace zemb {

ContentBuild::ContentBuild(const ContentStreams& streams, int bitsPerPixel)
    : streams_(streams), bitsPerPixel_(bitsPerPixel) {}

ContentBuild::~ContentBuild() = default;

void ContentBuild::step() {
    if (done()) return;
    constexpr int kFirstGroup = 1;
    constexpr int kUpload = kFirstGroup + kTextureGroupCount;
    constexpr int kFirstScene = kUpload + 1;
    // A group step can take many calls: GroupRun keeps the group's progress, and next_ moves on
    // only once the run reports the group finished and its kept images are counted.
    if (next_ >= kFirstGroup && next_ < kUpload) {
        const int g = next_ - kFirstGroup;
        const TextureGroup& group = streams_.textureGroups[static_cast<std::size_t>(g)];
        if (!group_) group_ = std::make_unique<GroupRun>(group);
        if (!group_->step()) return;  // more pieces of this group
        const std::string& fault = group_->error();
        if (!fault.empty() && textureError_.empty()) textureError_ = "group " + std::to_string(g) + ": " + fault;
        group_.reset();
        storedImages_ = keepGroupImages(group, storedImages_);
        ++next_;
        return;
    }
    const int step = next_++;
    if (step == 0) {
        registerAllOperators();
    } else if (step == kUpload) {
        uploadTextureStore(bitsPerPixel_);
        // Only the first group fault is kept; it becomes error_ here, after the upload has still
        // run.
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
