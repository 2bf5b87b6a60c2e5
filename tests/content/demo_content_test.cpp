// DemoContent: textures first, then the six scenes; render draws a part.
#include <gtest/gtest.h>

#include "mesh/mesh_node.h"
#include "content/demo_content.h"
#include "support/scene_fixture.h"
#include "support/scene_stream.h"

namespace zemb::test {
namespace {

class DemoContentTest : public SceneFixture {};

TEST_F(DemoContentTest, BuildsTexturesThenScenesAndRendersAPart) {
    // Each group: one plasma into slot 0, kept once: four kept images.
    const Bytes stream{1, 0, 0, 2, 0x80, 0x3C, 0x8C, 0x8C};
    const Bytes keep{1, 0};
    std::vector<Bytes> scenes;
    for (int p = 0; p < kPartCount; ++p) {
        MaterialSpec m;
        m.stages = {StageSpec{4, 0, 1, 1, 0, static_cast<std::uint8_t>(p % 4)}};
        scenes.push_back(sceneStream({m}, {cameraObject(0, 5), ObjectSpec{boxOp(10, 10, 10, 0), {}, {}, 0}}));
    }
    ContentStreams content;
    for (auto& g : content.textureGroups) g = TextureGroup{stream, keep};
    for (int p = 0; p < kPartCount; ++p) content.scenes[p] = SceneStream{scenes[p].data(), scenes[p].size()};

    device.clearCalls();
    DemoContent demo(content, 32);
    EXPECT_EQ(demo.buildError(), "");
    // All ten textures are uploaded before the first scene object is built.
    const auto calls = device.calls();
    int textures = 0, firstBuffer = -1, lastTexture = -1;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].op == "CreateTexture") ++textures, lastTexture = static_cast<int>(i);
        if (calls[i].op == "CreateVertexBuffer" && firstBuffer < 0) firstBuffer = static_cast<int>(i);
    }
    EXPECT_EQ(textures, 10);
    EXPECT_TRUE(firstBuffer < 0 || firstBuffer > lastTexture);
    EXPECT_EQ(currentScene(), sceneRecord(5)->table.get());

    device.clearCalls();
    demo.render(2, 1.0f, 0);
    EXPECT_EQ(currentScene(), sceneRecord(2)->table.get());
    EXPECT_EQ(device.callsNamed("DrawPrimitive").size(), 1u);
    // Part 2's material uses texture 2: the third upload.
    EXPECT_EQ(device.textureId(0), device.resourceId(textureHandle(2)));

    for (int k = 0; k < kTextureCount; ++k) textureHandle(k)->Release();
}

}  // namespace
}  // namespace zemb::test
