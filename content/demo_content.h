// DemoContent: what the demo driver builds and draws. Its construction
// generates the textures and then builds the six scenes; render draws one
// part's scene at a scene time. The content bytes come from the caller.
#pragma once

#include <array>
#include <string>

#include "scene/scene_builder.h"
#include "texture/texture_group.h"

namespace zemb {

// Where the embedded content lies: four texture groups, six scene streams.
struct ContentStreams {
    std::array<TextureGroup, kTextureGroupCount> textureGroups{};
    std::array<SceneStream, kPartCount> scenes{};
};

class ContentBuild;

class DemoContent {
public:
    // Registers the operator classes, runs buildTextures (16-bit textures when
    // bitsPerPixel is below 24) and then buildScenes. Needs the render device.
    DemoContent(const ContentStreams& streams, int bitsPerPixel);
    // The content of a build that has run all its steps (content_build.h).
    explicit DemoContent(const ContentBuild& finished);

    // Brings the part's scene to `time` and draws it with camera number `camera`.
    void render(int part, float time, int camera);

    // The live reload, between frames on the thread that owns the device.
    // One part's scene from a new stream; "" or the builder's fault.
    std::string rebuildScene(int part, SceneStream stream);
    // The textures from new groups (the old device textures are released),
    // then every scene, since meshes may have read the images.
    std::string rebuildAll(const ContentStreams& streams, int bitsPerPixel);

    // The first fault met while building ("" when none). The demo trusts its
    // content and goes on; tools and tests look.
    const std::string& buildError() const { return buildError_; }

private:
    std::string buildError_;
};

}  // namespace zemb
