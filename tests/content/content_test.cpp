// The embedded content uses every operator, blend mode and coordinate source,
// keeps ten images, gives every part one animated camera, and builds and
// renders at both geometry detail levels (zembtool checks it clean:
// content_tool_test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "content/content_build.h"
#include "content/embedded.h"
#include "content_walk.h"
#include "mesh/geometry_detail.h"
#include "mesh/mesh_node.h"
#include "ops/operator_classes.h"
#include "platform/d3d/trace_device.h"
#include "content/registry/register_operators.h"
#include "scene/scene_record.h"
#include "texture/group_file.h"
#include "texture/texture_group.h"
#include "texture/texture_store.h"

namespace zemb::test {
namespace {

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override { registerAllOperators(); }
};

TEST_F(ContentTest, TextureGroupsAreSoundAndKeepTenImages) {
    int kept = 0;
    for (int g = 0; g < kContentTextureGroups; ++g) {
        const EmbeddedBytes file = textureGroupFile(g);
        const GroupFile parsed = parseGroupFile({file.data, file.size});
        EXPECT_EQ(parsed.error, "") << "group " << g;
        kept += textureKeepLists[g][0];
    }
    EXPECT_EQ(kept, kTextureCount);
}

TEST_F(ContentTest, EveryOperatorTypeAppears) {
    std::set<int> types;
    for (int g = 0; g < kContentTextureGroups; ++g)
        for (std::uint8_t t : textureGroupTypes(g)) types.insert(t);
    for (int p = 0; p < kPartCount; ++p) {
        const WalkedScene scene = walkScene(p);
        for (const WalkedObject& o : scene.objects) {
            types.insert(o.generatorType);
            for (std::uint8_t t : o.modifierTypes) types.insert(t);
            for (const auto& a : o.animators) types.insert(NodeAnimatorOp::kType), (void)a;
        }
    }
    for (int t = 0; t < kOperatorTypeCount; ++t) EXPECT_TRUE(types.count(t)) << "type " << t << " is not used";
}

TEST_F(ContentTest, MaterialsUseEveryBlendModeCoordinateSourceAndTwoStages) {
    std::set<int> blends, coords;
    int twoStage = 0;
    for (int p = 0; p < kPartCount; ++p)
        for (const WalkedMaterial& m : walkScene(p).materials) {
            blends.insert(m.blend);
            for (const auto& s : m.stages) coords.insert(s[1]);
            twoStage += m.stages.size() >= 2;
        }
    EXPECT_EQ(blends, (std::set<int>{0, 1, 2, 3}));
    for (int source : {2, 3, 4}) EXPECT_TRUE(coords.count(source)) << "coordinate source " << source;
    EXPECT_GE(twoStage, 2);
}

TEST_F(ContentTest, EachPartHasOneCameraAnimatedAcrossThePart) {
    for (int p = 0; p < kPartCount; ++p) {
        const WalkedScene scene = walkScene(p);
        int cameras = 0;
        for (std::size_t i = 0; i < scene.objects.size(); ++i) {
            const WalkedObject& o = scene.objects[i];
            if (o.generatorType != CameraOp::kType) continue;
            ++cameras;
            ASSERT_EQ(o.animators.size(), 1u) << "part " << p + 1;
            const Operator& animator = *o.animators[0];
            EXPECT_EQ(animator.paramByte(0), i);
            // The camera still moves at the end of the part's 25 clock units.
            EXPECT_TRUE(animator.trackActive(1, 25.0f, TrackShape::Vector)) << "part " << p + 1;
            EXPECT_NE(animator.trackVector(1, 2.0f), animator.trackVector(1, 23.0f));
        }
        EXPECT_EQ(cameras, 1) << "part " << p + 1;
    }
}

// Builds all content on a recording device and renders every part at a few
// times, with full and with low geometry detail.
class ContentBuildTest : public ::testing::TestWithParam<int> {};

TEST_P(ContentBuildTest, BuildsAndRendersEveryPart) {
    TraceDevice device;
    setRenderDevice(&device);
    setLowGeometryDetail(static_cast<std::uint8_t>(GetParam()));
    resetTextureStore();
    {
        DemoContent content(embeddedContentStreams(), 32);
        EXPECT_EQ(content.buildError(), "");
        const int limit = GetParam() ? 3000 : 65535;
        for (int p = 0; p < kPartCount; ++p) {
            for (float t : {0.0f, 7.5f, 12.5f, 24.5f}) {
                device.clearCalls();
                content.render(p, t, 0);
                EXPECT_FALSE(device.callsNamed("DrawPrimitive").empty() && device.callsNamed("DrawIndexedPrimitive").empty())
                    << "part " << p + 1 << " draws nothing at " << t;
            }
            const SceneTable& table = *sceneRecord(p)->table;
            for (int n = 0; n < table.count; ++n) {
                if (table.nodes[n]->type() != 1) continue;
                EXPECT_LE(static_cast<const MeshNode*>(table.nodes[n])->vertexCount, limit) << "part " << p + 1;
            }
        }
    }
    resetScenes();
    releaseTextureStore();
    setLowGeometryDetail(0);
    setRenderDevice(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Detail, ContentBuildTest, ::testing::Values(0, 1));

// The build in steps, as the browser page runs it (a texture group a piece per
// call), keeps the same ten images as the texture build in one go
// (runGroupOperators over each whole group).
TEST(ContentBuildSteps, KeepTheImagesOfTheBuildInOneGo) {
    TraceDevice device;
    setRenderDevice(&device);
    registerAllOperators();
    resetTextureStore();
    const ContentStreams streams = embeddedContentStreams();
    ASSERT_EQ(buildTextures(streams.textureGroups, 32), "");
    std::vector<std::uint8_t> whole(kTextureCount * kImageBytes);
    for (int k = 0; k < kTextureCount; ++k) std::memcpy(&whole[k * kImageBytes], storeImage(k), kImageBytes);
    releaseTextureStore();

    ContentBuild build(streams, 32);
    int calls = 0;
    for (; !build.done() && calls < 100000; ++calls) build.step();
    EXPECT_EQ(build.error(), "");
    EXPECT_GT(calls, ContentBuild::kStepCount);  // the groups took several calls each
    for (int k = 0; k < kTextureCount; ++k)
        EXPECT_EQ(std::memcmp(&whole[k * kImageBytes], storeImage(k), kImageBytes), 0) << "image " << k;
    resetScenes();
    releaseTextureStore();
    setRenderDevice(nullptr);
}

}  // namespace
}  // namespace zemb::test
