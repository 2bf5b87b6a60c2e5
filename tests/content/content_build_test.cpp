// ContentBuild: the content build one step at a time (the browser's loading
// screen) makes the same device calls, in the same order, as DemoContent's
// all-at-once build, and reports the same faults.
#include <gtest/gtest.h>

#include "content/content_build.h"
#include "support/scene_fixture.h"
#include "support/scene_stream.h"
#include "texture/texture_store.h"

namespace zemb::test {
namespace {

// Shared fixture: the same texture groups and six small scenes feed both the all-at-once
// DemoContent and the stepwise ContentBuild, on the fixture's recording device.
class ContentBuildTest : public SceneFixture {
protected:
    // Each group: one plasma into slot 0, kept once; each scene: a camera and a box.
    void SetUp() override {
        SceneFixture::SetUp();
        for (int p = 0; p < kPartCount; ++p) {
            MaterialSpec m;
            // The only stage uses the default stage bytes with texture p % 4, so the scenes do not
            // all draw with the same kept texture.
            m.stages = {StageSpec{4, 0, 1, 1, 0, static_cast<std::uint8_t>(p % 4)}};
            scenes.push_back(sceneStream({m}, {cameraObject(0, 5), ObjectSpec{boxOp(10, 10, 10, 0), {}, {}, 0}}));
        }
        for (auto& g : content.textureGroups) g = TextureGroup{group, keep};
        // SceneStream holds a pointer into scenes, so scenes must stay alive and unresized for as
        // long as content is used.
        for (int p = 0; p < kPartCount; ++p) content.scenes[p] = SceneStream{scenes[p].data(), scenes[p].size()};
    }
    void TearDown() override {
        // Releases whatever textures the last build left in the store before the fixture's own
        // teardown.
        for (int k = 0; k < kTextureCount; ++k)
            if (textureHandle(k)) textureHandle(k)->Release();
        SceneFixture::TearDown();
    }

    std::vector<std::string> callNames() {
        std::vector<std::string> names;
        for (const auto& call : device.calls()) names.push_back(call.op);
        return names;
    }

    const Bytes group{1, 0, 0, 2, 0x80, 0x3C, 0x8C, 0x8C};
    const Bytes keep{1, 0};
    std::vector<Bytes> scenes;
    ContentStreams content;
};

TEST_F(ContentBuildTest, StepByStepMakesTheSameCallsAsTheWholeBuild) {
    device.clearCalls();
    { DemoContent whole(content, 32); }
    const std::vector<std::string> wholeCalls = callNames();
    for (int k = 0; k < kTextureCount; ++k) textureHandle(k)->Release();

    device.clearCalls();
    ContentBuild build(content, 32);
    EXPECT_EQ(build.stepsDone(), 0);
    int steps = 0;
    while (!build.done()) {
        build.step();
        ++steps;
        // stepsDone counts completed steps, one for each call to step made while the build is not
        // done.
        EXPECT_EQ(build.stepsDone(), steps);
    }
    EXPECT_EQ(steps, ContentBuild::kStepCount);
    EXPECT_EQ(steps, 12);  // registration, four groups, the upload, six scenes
    // Only the call names and their order are compared, not the arguments.
    EXPECT_EQ(callNames(), wholeCalls);
    EXPECT_EQ(build.error(), "");
    // A DemoContent can be made from a finished ContentBuild and carries over its empty error.
    DemoContent demo(build);
    EXPECT_EQ(demo.buildError(), "");
}

TEST_F(ContentBuildTest, TexturesAreUploadedAtTheSixthStep) {
    device.clearCalls();
    ContentBuild build(content, 32);
    // Five steps cover registration and the four groups; the sixth uploads every texture at once.
    for (int s = 0; s < 5; ++s) build.step();
    EXPECT_TRUE(device.callsNamed("CreateTexture").empty());
    build.step();
    EXPECT_EQ(device.callsNamed("CreateTexture").size(), static_cast<size_t>(kTextureCount));
    build.finish();
    // finish runs the remaining scene steps, after which the sixth scene is the current one.
    EXPECT_EQ(currentScene(), sceneRecord(5)->table.get());
}

TEST_F(ContentBuildTest, AStepAfterTheEndDoesNothing) {
    ContentBuild build(content, 32);
    build.finish();
    device.clearCalls();
    build.step();
    build.finish();
    EXPECT_TRUE(device.calls().empty());
    // Steps past the end neither touch the device nor raise stepsDone beyond kStepCount.
    EXPECT_EQ(build.stepsDone(), ContentBuild::kStepCount);
}

struct FaultCase {
    const char* name;
    int brokenGroup;  // -1: none
    int brokenScene;  // -1: none
    const char* errorStart;
};

class ContentBuildFaults : public ContentBuildTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ContentBuildFaults, ReportsTheFirstFaultAsTheWholeBuildDoes) {
    const FaultCase& c = GetParam();
    // The broken streams are locals that outlive both builds, which matters because the content
    // holds pointers into them.
    const Bytes badGroup{1, 0xEE};  // an operator type that does not exist
    const Bytes badScene{0xFF};
    if (c.brokenGroup >= 0) content.textureGroups[c.brokenGroup] = TextureGroup{badGroup, keep};
    if (c.brokenScene >= 0) content.scenes[c.brokenScene] = SceneStream{badScene.data(), badScene.size()};

    std::string whole;
    {
        DemoContent demo(content, 32);
        whole = demo.buildError();
    }
    // The textures from the whole build are released before the stepwise build, as in the first
    // test.
    for (int k = 0; k < kTextureCount; ++k) textureHandle(k)->Release();
    ContentBuild build(content, 32);
    build.finish();
    EXPECT_EQ(build.error(), whole);
    // rfind at position 0 is a starts-with test: the message must begin with the group or scene
    // prefix.
    EXPECT_EQ(build.error().rfind(c.errorStart, 0), 0u) << build.error();
}

// GroupBeforeScene breaks one of each; group steps run before scene steps, so group 3's fault is
// the one reported.
INSTANTIATE_TEST_SUITE_P(Cases, ContentBuildFaults,
                         ::testing::Values(FaultCase{"Group", 1, -1, "textures: group 1: "},
                                           FaultCase{"Scene", -1, 2, "scene 2: "},
                                           FaultCase{"GroupBeforeScene", 3, 0, "textures: group 3: "}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zemb::test
