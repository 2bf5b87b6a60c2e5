// Per-frame rendering: render's call order, camera and light set-up, the two
// passes, instance drawing, and the stack re-run from the first changing modifier.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mesh/builders.h"
#include "mesh/mesh_node.h"
#include "nodes/camera_node.h"
#include "nodes/instance_node.h"
#include "nodes/light_node.h"
#include "scene/scene_builder.h"
#include "scene/scene_render.h"
#include "support/scene_fixture.h"
#include "support/scene_stream.h"

namespace zemb::test {
namespace {

class RenderTest : public SceneFixture {
protected:
    void build(const Bytes& stream, int part = 0) {
        streams_.push_back(stream);
        ASSERT_EQ(buildScene(*sceneRecord(part), SceneStream{streams_.back().data(), streams_.back().size()}), "");
        device.clearCalls();
    }
    int indexOf(const std::string& text) const {
        const auto all = texts();
        const auto it = std::find(all.begin(), all.end(), text);
        return it == all.end() ? -1 : static_cast<int>(it - all.begin());
    }
    std::vector<Bytes> streams_;
};

MaterialSpec blended() {
    MaterialSpec m;
    m.blend = 1;
    return m;
}

TEST_F(RenderTest, FrameCallOrder) {
    // Slot 0 camera, slot 1 light, slot 2 blended box, slot 3 opaque box.
    build(sceneStream({MaterialSpec{}, blended()},
                      {cameraObject(0, 5), ObjectSpec{lightOp(0, {255, 0, 0}, {0, 0, 0}, {{0, 20}}), {}, {}, -1},
                       ObjectSpec{boxOp(10, 10, 10, 0), {}, {}, 1}, ObjectSpec{boxOp(10, 10, 10, 0), {}, {}, 0}}));
    render(0, 1.0f, 0);
    const auto all = texts();
    const std::vector<std::string> start = {"SetTexture(0, 0)",       "SetTexture(1, 0)",       "LightEnable(1, 0)",
                                            "LightEnable(2, 0)",      "LightEnable(3, 0)",      "LightEnable(4, 0)",
                                            "LightEnable(5, 0)",      "LightEnable(6, 0)",      "LightEnable(7, 0)"};
    ASSERT_GT(all.size(), start.size());
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + start.size()), start);
    // Camera: view, head light 0; then the light node replaces light 0.
    const auto& calls = device.calls();
    EXPECT_EQ(calls[9].op, "SetTransform");
    EXPECT_EQ(calls[9].args[0], D3DTS_VIEW);
    EXPECT_EQ(calls[10].op, "SetLight");
    EXPECT_EQ(calls[11].text(), "LightEnable(0, 1)");
    EXPECT_EQ(calls[12].op, "SetLight");
    EXPECT_EQ(calls[13].text(), "LightEnable(0, 1)");
    EXPECT_EQ(calls[14].text(), "SetRenderState(8, 2)");
    EXPECT_EQ(device.light(0)->Type, D3DLIGHT_POINT);
    EXPECT_EQ(device.light(0)->Diffuse.r, 1.0f);
    // Pass 0 draws the opaque box, pass 1 the blended one between depth writes off and on.
    const auto draws = device.callsNamed("DrawPrimitive");
    ASSERT_EQ(draws.size(), 2u);
    std::vector<int> drawAt;
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].op == "DrawPrimitive") drawAt.push_back(static_cast<int>(i));
    const int off = indexOf("SetRenderState(14, 0)");
    EXPECT_LT(drawAt[0], off);
    EXPECT_GT(drawAt[1], off);
    EXPECT_EQ(all.back(), "SetRenderState(14, 1)");
    // Pass 1's draw is the blended box of slot 2.
    EXPECT_EQ(device.material().Diffuse.r, 1.0f);
    EXPECT_EQ(device.renderState(D3DRS_ALPHABLENDENABLE), 1u);
}

TEST_F(RenderTest, CameraNumberPicksTheCamera) {
    build(sceneStream({}, {cameraObject(0, 5), cameraObject(1, 9)}));
    struct Case {
        int camera;
        float viewZ;  // view translation z; 0 when no view is set
    };
    for (Case c : {Case{0, 5}, Case{1, 9}, Case{2, 0}, Case{-1, 0}}) {
        device.clearCalls();
        render(0, 0.0f, c.camera);
        const auto views = device.callsNamed("SetTransform");
        if (c.viewZ == 0) {
            EXPECT_TRUE(views.empty()) << c.camera;
            EXPECT_TRUE(device.callsNamed("SetLight").empty()) << c.camera;
        } else {
            ASSERT_EQ(views.size(), 1u) << c.camera;
            EXPECT_EQ(views[0].args[0], D3DTS_VIEW);
            EXPECT_EQ(views[0].args[1 + 14], c.viewZ) << c.camera;  // m43 of the rigid inverse
        }
    }
}

// The matrices of animated nodes at a time between and after keys, worked
// out by hand: the camera's view, the head light, a mesh's world transform, a
// child mesh under it, and a light placed by its animator.
TEST_F(RenderTest, AnimatedNodesAtTheirTimes) {
    // Half way between two keys (no neighbours) a track gives the middle plus 1/32 of the difference.
    const Bytes camera = animatorOp(0, {{0, 0, 0, -4}, {10, 0, 0, -8}}, {{0, 0, 1.5f, 0}}, {{0, 1, 1, 1}});
    const Bytes parent = animatorOp(1, {{0, 1, 2, 3}, {10, 3, 2, 1}}, {{0, 0, 0, 0.5f}}, {{0, 2, 1, 1}});
    const Bytes child = animatorOp(2, {{0, 1, 0, 0}}, {{0, 0, 0, 0}}, {{0, 1, 1, 1}}, 1);
    const Bytes light = animatorOp(3, {{0, -2, 4, 6}}, {{0, 0.5f, 0, 0}}, {{0, 1, 1, 1}});
    build(sceneStream({MaterialSpec{}}, {ObjectSpec{cameraOp(), {}, {camera}, -1},
                                          ObjectSpec{boxOp(10, 10, 10, 0), {}, {parent}, 0},
                                          ObjectSpec{boxOp(10, 10, 10, 0), {}, {child}, 0},
                                          ObjectSpec{lightOp(0, {255, 255, 255}, {0, 0, 0}, {{0, 10}}), {}, {light},
                                                     -1}}));
    struct Case {
        float time;
        float cameraZ;  // camera position (0, 0, z)
        float parentX, parentZ;  // parent position (x, 2, z)
    } cases[] = {{5, -6.125f, 2.0625f, 1.9375f}, {10, -8, 3, 1}, {20, -8, 3, 1}};
    const float c15 = std::cos(1.5f), s15 = std::sin(1.5f), c05 = std::cos(0.5f), s05 = std::sin(0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE("t = " + std::to_string(c.time));
        device.clearCalls();
        render(0, c.time, 0);
        std::vector<std::vector<double>> views, worlds;
        for (const TraceCall& call : device.callsNamed("SetTransform")) {
            auto& into = call.args[0] == static_cast<double>(D3DTS_VIEW) ? views : worlds;
            into.push_back({call.args.begin() + 1, call.args.end()});
        }
        ASSERT_EQ(views.size(), 1u);
        ASSERT_EQ(worlds.size(), 2u);
        // Camera turned 1.5 about y: x axis (c, 0, -s), z axis (s, 0, c). The view
        // is its transpose with the position z carried to -(t . axis).
        const std::vector<double> view = {c15, 0, s15, 0, 0,  1, 0, 0, -s15, 0, c15, 0,
                                          -c.cameraZ * -s15, 0, -c.cameraZ * c15, 1};
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(views[0][i], view[i], 1e-5) << "view element " << i;
        // The parent: turned 0.5 about z, x axis scaled 2.
        const std::vector<double> parentWorld = {2 * c05, 2 * s05, 0, 0, -s05, c05, 0, 0,
                                                 0,       0,       1, 0, c.parentX, 2, c.parentZ, 1};
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(worlds[0][i], parentWorld[i], 1e-5) << "parent element " << i;
        // The child's own (1, 0, 0) carried along the parent's x axis: row 4 = (2c, 2s, 0) + parent position.
        const std::vector<double> childWorld = {2 * c05, 2 * s05, 0, 0, -s05, c05, 0, 0, 0, 0, 1, 0,
                                                2 * c05 + c.parentX, 2 * s05 + 2, c.parentZ, 1};
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(worlds[1][i], childWorld[i], 1e-5) << "child element " << i;
        // The light node replaced the head light in light 0: its position and its z axis turned 0.5 about x.
        const D3DLIGHT8* l = device.light(0);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->Position.x, -2);
        EXPECT_EQ(l->Position.y, 4);
        EXPECT_EQ(l->Position.z, 6);
        EXPECT_NEAR(l->Direction.x, 0, 1e-6);
        EXPECT_NEAR(l->Direction.y, -s05, 1e-6);
        EXPECT_NEAR(l->Direction.z, c05, 1e-6);
    }
    // Two lights set in the last frame: the head light, then the light node in its place.
    EXPECT_EQ(device.callsNamed("SetLight").size(), 2u);
}

TEST_F(RenderTest, HeadLightFollowsTheCameraAxis) {
    const Bytes camera = animatorOp(0, {{0, 0, 0, -5}}, {{0, 0.5f, 0, 0}}, {{0, 1, 1, 1}});
    build(sceneStream({}, {ObjectSpec{cameraOp(), {}, {camera}, -1}}));
    render(0, 3.0f, 0);
    const D3DLIGHT8* l = device.light(0);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_NEAR(l->Direction.x, 0, 1e-6);  // z axis turned 0.5 about x
    EXPECT_NEAR(l->Direction.y, -std::sin(0.5f), 1e-6);
    EXPECT_NEAR(l->Direction.z, std::cos(0.5f), 1e-6);
}

TEST_F(RenderTest, LightNodesTakeIndicesFromZero) {
    build(sceneStream({}, {cameraObject(0, 5), ObjectSpec{lightOp(2, {0, 255, 0}, {0, 0, 0}, {{0, 10}}), {}, {}, -1},
                           ObjectSpec{lightOp(1, {0, 0, 255}, {0, 0, 0}, {{0, 20}}), {}, {}, -1}}));
    render(0, 0.0f, 0);
    EXPECT_EQ(device.light(0)->Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(device.light(1)->Type, D3DLIGHT_SPOT);
    EXPECT_EQ(device.light(1)->Attenuation1, 0.5f);
    EXPECT_TRUE(device.lightEnabled(0));
    EXPECT_TRUE(device.lightEnabled(1));
    for (DWORD i = 2; i < 8; ++i) EXPECT_FALSE(device.lightEnabled(i)) << i;
}

TEST_F(RenderTest, UnknownPartDrawsNothing) {
    render(0, 0.0f, 0);  // never built
    render(6, 0.0f, 0);
    render(-1, 0.0f, 0);
    EXPECT_TRUE(device.calls().empty());
}

class InstanceDrawTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        setCurrentScene(&table);
        mesh = new MeshNode();
        buildCube(*mesh);
        mesh->verticesDirty = 1;
        mesh->material = &material;
        table.add(mesh);
        instances = new InstanceNode();
        table.add(instances);
        instances->meshNode = 0;
        // Node matrix: translation (0, 0, 5). Instance 0: a quarter turn about y, instance 1: scale 2.
        identity(instances->matrix);
        instances->matrix._43 = 5.0f;
        rotation(instances->instances[0], 0.0f, 1.5707964f, 0.0f);
        instances->instances[0]._41 = 1.0f;
        identity(instances->instances[1]);
        scaleAxes(instances->instances[1], 2.0f, 2.0f, 2.0f);
        instances->instanceCount = 2;
    }
    void TearDown() override {
        setCurrentScene(nullptr);
        RenderTest::TearDown();
    }
    std::vector<D3DMATRIX> worlds() const {
        std::vector<D3DMATRIX> out;
        for (const TraceCall& c : device.callsNamed("SetTransform")) {
            D3DMATRIX m;
            for (int i = 0; i < 16; ++i) (&m._11)[i] = static_cast<float>(c.args[1 + i]);
            out.push_back(m);
        }
        return out;
    }
    Material material;
    SceneTable table;
    MeshNode* mesh = nullptr;
    InstanceNode* instances = nullptr;
};

TEST_F(InstanceDrawTest, WorldIsNodeMatrixTimesInstanceMatrix) {
    drawInstances(*instances, 0);
    const auto w = worlds();
    ASSERT_EQ(w.size(), 2u);
    // Instance 0: the axes of a quarter turn about y (x to -z, z to x); the
    // node's translation (0, 0, 5) carried along the turned z axis lands on
    // x = 5, plus the instance's own 1.
    // Instance 1: axes scaled by 2, and the node's translation with them.
    const float expected[2][16] = {{0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 6, 0, 0, 1},
                                   {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 10, 1}};
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 16; ++k) EXPECT_NEAR((&w[i]._11)[k], expected[i][k], 1e-6f) << i << "," << k;
    EXPECT_EQ(device.callsNamed("DrawPrimitive").size(), 2u);
}

TEST_F(InstanceDrawTest, InstancesFollowTheSourceMaterialsPass) {
    drawInstances(*instances, 1);  // opaque source: transforms set, nothing drawn
    EXPECT_EQ(device.callsNamed("DrawPrimitive").size(), 0u);
    instances->instanceCount = 0;
    device.clearCalls();
    drawInstances(*instances, 0);
    EXPECT_TRUE(device.calls().empty());
    // In the scene draw the source mesh is drawn as itself as well.
    instances->instanceCount = 2;
    device.clearCalls();
    drawScene(table, 0, false);
    EXPECT_EQ(device.callsNamed("DrawPrimitive").size(), 3u);
}

TEST_F(InstanceDrawTest, InstanceCountAtAndPastTheTable) {
    for (int count : {InstanceNode::kMaxInstances, InstanceNode::kMaxInstances + 1}) {
        instances->instanceCount = count;
        device.clearCalls();
        drawInstances(*instances, 0);
        EXPECT_EQ(device.callsNamed("DrawPrimitive").size(), 256u) << count;
    }
}

TEST_F(InstanceDrawTest, SourceThatIsNoMeshDrawsNothing) {
    instances->meshNode = 1;  // the instance node itself
    drawInstances(*instances, 0);
    instances->meshNode = 200;  // empty slot
    drawInstances(*instances, 0);
    EXPECT_TRUE(device.calls().empty());
}

// A modifier that adds 1 to every x, records its runs and the x it found, and
// changes only when told.
struct StepModifier final : Operator {
    int runs = 0;
    float seenX = 0;
    bool changing = false;
    std::int32_t slot = 0;
    StepModifier() { category = kMeshModifier; }
    bool changesAt(float) const override { return changing; }
    void execute(float) override {
        ++runs;
        MeshNode* node = currentMeshNode(slot);
        seenX = node->vertices[0].x;
        for (MeshVertex& v : node->vertices) v.x += 1.0f;
        node->verticesDirty = 1;
    }
};

struct CubeGenerator final : Operator {
    int runs = 0;
    std::int32_t handle = -1;
    CubeGenerator() { category = kMeshGenerator; }
    int outputIndex() const override { return handle; }
    bool changesAt(float) const override { return handle == -1; }
    void execute(float) override {
        ++runs;
        if (handle == -1) handle = currentScene()->add(new MeshNode());
        buildCube(*currentMeshNode(handle));
    }
};

TEST(ObjectStackUpdate, RerunsFromTheFirstChangingModifier) {
    SceneTable table;
    setCurrentScene(&table);
    CubeGenerator generator;
    generator.execute(0.0f);
    ObjectStack stack(generator.handle, &generator);
    StepModifier* modifiers[4];
    for (auto*& m : modifiers) {
        m = new StepModifier();
        stack.append(m);
    }
    stack.prime();
    const float x0 = currentMeshNode(0)->vertices[0].x;  // cube corner + 4
    modifiers[2]->changing = true;
    stack.update(3.0f);
    EXPECT_EQ(generator.runs, 2);  // the build's two runs only
    const int expectedRuns[4] = {1, 1, 2, 2};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(modifiers[i]->runs, expectedRuns[i]) << i;
    // The third modifier started again from its recorded input (two steps), not from the result.
    EXPECT_EQ(modifiers[2]->seenX, x0 - 2.0f);
    EXPECT_EQ(currentMeshNode(0)->vertices[0].x, x0);
    // Nothing changes: nothing runs.
    modifiers[2]->changing = false;
    stack.update(4.0f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(modifiers[i]->runs, expectedRuns[i]) << i;
    setCurrentScene(nullptr);
}

TEST_F(RenderTest, AnimatedStackIsUploadedEveryFrameStaticOnce) {
    build(sceneStream({MaterialSpec{}}, {cameraObject(0, 5),
                                         ObjectSpec{boxOp(10, 10, 10, 1), {twistOp(1, 1, {{0, 0}, {20, 3}})}, {}, 0},
                                         ObjectSpec{boxOp(10, 10, 10, 0), {}, {}, 0}}));
    for (float t : {1.0f, 2.0f, 3.0f}) render(0, t, 0);
    // Two creations (one per box), and four fills: the twisted box three times, the static box once.
    EXPECT_EQ(device.callsNamed("CreateVertexBuffer").size(), 2u);
    const TraceResource* twisted = device.resource(device.resourceId(currentMeshNode(1)->vertexBuffer));
    const TraceResource* still = device.resource(device.resourceId(currentMeshNode(2)->vertexBuffer));
    EXPECT_EQ(twisted->lockCount, 3);
    EXPECT_EQ(still->lockCount, 1);
}

}  // namespace
}  // namespace zemb::test
