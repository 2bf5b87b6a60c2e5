// Per-frame rendering: render's call order, camera and light set-up, the two
// passes, instance drawing, and the stack re-run from the first changing modifier.
#include <gtest/gtest.h>

#include <algorithm>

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
    for (int i = 0; i < 2; ++i) {
        Matrix expected;
        multiply(expected, instances->matrix, instances->instances[i]);
        for (int k = 0; k < 16; ++k) EXPECT_EQ((&w[i]._11)[k], (&expected._11)[k]) << i << "," << k;
    }
    // The node's translation is carried along the instance's turned axes:
    // (0, 0, 5) turned a quarter about y lands on x = 5 (plus the instance's own 1).
    EXPECT_NEAR(w[0]._41, 6.0f, 1e-5f);
    EXPECT_NEAR(w[0]._43, 0.0f, 1e-5f);
    EXPECT_EQ(w[1]._43, 10.0f);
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
