// CameraOp, LightOp and InstancerOp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "mesh/mesh_node.h"
#include "ops/factory.h"
#include "ops/operator_classes.h"
#include "platform/random/random.h"
#include "nodes/instance_node.h"
#include "nodes/light_node.h"
#include "scene/scene_builder.h"
#include "support/reference_turns.h"
#include "support/scene_fixture.h"
#include "support/scene_stream.h"

namespace zemb::test {
namespace {

// Each test gets a fresh SceneTable installed as the current scene, so nodes made by executed
// operators land in table and their output indices are positions in it.
class SceneOpsTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        setCurrentScene(&table);
    }
    // Clears the current scene before the base tear-down, so no pointer to this fixture's table
    // stays installed after the test.
    void TearDown() override {
        setCurrentScene(nullptr);
        SceneFixture::TearDown();
    }
    // Reads one operator from its record bytes.
    std::unique_ptr<Operator> read(const Bytes& record) {
        // A non-empty error string marks a failed read; the failure is recorded but the operator
        // pointer is still returned and owned by the caller.
        ReadResult r = readOperator(record.data(), record.data() + record.size());
        EXPECT_TRUE(r.error.empty()) << r.error;
        return std::unique_ptr<Operator>(r.op);
    }
    // The casts are unchecked, so these helpers are only called after an operator known to produce
    // that node kind has executed.
    LightNode& lightFrom(Operator& op) { return *static_cast<LightNode*>(table.node(op.outputIndex())); }
    InstanceNode& instancesFrom(Operator& op) { return *static_cast<InstanceNode*>(table.node(op.outputIndex())); }

    SceneTable table;
};

// The first execute makes the camera node at index 0; the second execute, at another time, reuses
// it, so the count stays 1 and changesAt turns false once the node exists.
TEST_F(SceneOpsTest, CameraIsMadeOnceAndReused) {
    auto op = read(cameraOp());
    EXPECT_TRUE(op->changesAt(0.0f));
    op->execute(0.0f);
    op->execute(1.0f);
    EXPECT_EQ(op->outputIndex(), 0);
    EXPECT_EQ(table.count, 1);
    EXPECT_EQ(table.node(0)->type(), kCameraNodeKind);
    EXPECT_FALSE(op->changesAt(0.0f));
}

TEST_F(SceneOpsTest, FullTableLeavesEverythingAsItIs) {
    // Fills every slot with plain nodes, so each operator below must report -1 and add nothing.
    for (int i = 0; i < SceneTable::kMaxNodes; ++i) table.add(new SceneNode());
    for (const Bytes& record : {cameraOp(), lightOp(0, {1, 2, 3}, {4, 5, 6}, {{0, 10}}),
                                instancerOp({0, 3, 1, 2, 2, 2, 0, 0, 0, 0, 0})}) {
        auto op = read(record);
        op->execute(0.0f);
        EXPECT_EQ(op->outputIndex(), -1);
        EXPECT_EQ(table.count, SceneTable::kMaxNodes);
    }
}

TEST_F(SceneOpsTest, LightTypes) {
    const std::pair<std::uint8_t, D3DLIGHTTYPE> cases[] = {{0, D3DLIGHT_POINT},
                                                           {1, D3DLIGHT_SPOT},
                                                           {2, D3DLIGHT_DIRECTIONAL},
                                                           {7, static_cast<D3DLIGHTTYPE>(0)}};
    for (auto [type, expected] : cases) {
        auto op = read(lightOp(type, {255, 0, 0}, {0, 51, 255}, {{0, 10}}));
        op->execute(0.0f);
        EXPECT_EQ(lightFrom(*op).light.Type, expected) << int(type);
    }
}

TEST_F(SceneOpsTest, LightColoursAndRange) {
    // Range keys are (time, value): 10 at time 0 and 30 at time 10, so time 5 is half way.
    auto op = read(lightOp(0, {255, 0, 0}, {0, 51, 255}, {{0, 10}, {10, 30}}));
    op->execute(5.0f);
    const D3DLIGHT8& light = lightFrom(*op).light;
    EXPECT_EQ(light.Diffuse.r, 1.0f);
    EXPECT_EQ(light.Diffuse.g, 0.0f);
    EXPECT_EQ(light.Diffuse.a, 0.0f);
    EXPECT_EQ(light.Specular.g, 51 * kByteToUnit);
    EXPECT_EQ(light.Specular.b, 1.0f);
    EXPECT_EQ(light.Specular.a, 0.0f);
    EXPECT_FLOAT_EQ(light.Range, 20.625f);  // half way from 10 to 30: the middle plus 1/32 of the difference
    op->execute(12.0f);
    EXPECT_EQ(lightFrom(*op).light.Range, 30.0f);  // after the last key: held
    // light is a reference bound before the second execute, so this reads the same node the
    // operator updated.
    EXPECT_EQ(light.Falloff, 1.0f);
    // Built: it changes exactly while its range track is active.
    EXPECT_TRUE(op->changesAt(10.0f));
    EXPECT_FALSE(op->changesAt(10.5f));
}

TEST_F(SceneOpsTest, LightOfRangeZeroNeverDividesByZero) {
    auto op = read(lightOp(0, {255, 255, 255}, {0, 0, 0}, {{0, 0}}));
    op->execute(0.0f);
    LightNode& node = lightFrom(*op);
    // Range 0 would make any attenuation derived from range divide by zero; the device copy must
    // stay finite.
    node.setLight(0);
    EXPECT_TRUE(std::isfinite(device.light(0)->Attenuation1));
}

TEST_F(SceneOpsTest, RegularInstancesLieOnALine) {
    // Source 0, 4 instances, seed 1, translation extents (2, 4, 6) x 0.5, no rotation, no randomness.
    auto op = read(instancerOp({0, 4, 1, 2, 4, 6, 0, 0, 0, 0, 0}));
    // Seeding with 99 first means a state of 1 afterwards can only come from the operator
    // reseeding itself.
    srand(99);
    op->execute(0.0f);
    // Seeded with parameter 2, and no draws in the regular case.
    EXPECT_EQ(randState(), 1u);
    InstanceNode& node = instancesFrom(*op);
    EXPECT_EQ(node.meshNode, 0);
    ASSERT_EQ(node.instanceCount, 4);
    for (int i = 0; i < 4; ++i) {
        const Matrix& m = node.instances[i];
        EXPECT_FLOAT_EQ(m._41, 1.0f * 0.1f * i) << i;
        EXPECT_FLOAT_EQ(m._42, 2.0f * 0.1f * i) << i;
        EXPECT_FLOAT_EQ(m._43, 3.0f * 0.1f * i) << i;
        // Not turned; scaled by count / i, and instance 0 by 1.
        const float scale = i == 0 ? 1.0f : 4.0f / static_cast<float>(i);
        EXPECT_FLOAT_EQ(m._11, scale) << i;
        EXPECT_FLOAT_EQ(m._22, scale) << i;
        EXPECT_EQ(m._12, 0.0f);
        EXPECT_EQ(m._44, 1.0f);
    }
}

using test::turnAbout;
using test::turnZXY;
using test::V3;

// An instance matrix as described: the turned axes scaled by the scale, the
// translation row left unscaled.
void expectInstance(const Matrix& m, V3 angles, V3 move, float scale, const std::string& what) {
    // Each expected matrix row is a unit axis turned by the angles in z, x, y order, matching the
    // draw order of the random layout.
    const V3 axes[3] = {turnZXY({1, 0, 0}, angles.x, angles.y, angles.z),
                        turnZXY({0, 1, 0}, angles.x, angles.y, angles.z),
                        turnZXY({0, 0, 1}, angles.x, angles.y, angles.z)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(m.m[i][0], axes[i].x * scale, 2e-5f) << what << ", row " << i + 1;
        EXPECT_NEAR(m.m[i][1], axes[i].y * scale, 2e-5f) << what << ", row " << i + 1;
        EXPECT_NEAR(m.m[i][2], axes[i].z * scale, 2e-5f) << what << ", row " << i + 1;
        EXPECT_EQ(m.m[i][3], 0.0f) << what;
    }
    EXPECT_NEAR(m._41, move.x, 2e-5f) << what;
    EXPECT_NEAR(m._42, move.y, 2e-5f) << what;
    EXPECT_NEAR(m._43, move.z, 2e-5f) << what;
    EXPECT_EQ(m._44, 1.0f) << what;
}

// The regular progression with rotation extents: angles R x i x 0.01,
// translation T x i x 0.1, scale count / i.
TEST_F(SceneOpsTest, RegularInstancesTurnStepByStep) {
    // Extents: translation (1, 2, 3), rotation (50, 0, 30) radians.
    auto op = read(instancerOp({0, 4, 1, 2, 4, 6, 100, 0, 60, 0, 0}));
    op->execute(0.0f);
    InstanceNode& node = instancesFrom(*op);
    ASSERT_EQ(node.instanceCount, 4);
    // Instance 2: angles (100, 60) x 0.5 x 2 x 0.01 give (1.0, 0.6), and the scale is 4 / 2 = 2.
    expectInstance(node.instances[2], {1.0f, 0, 0.6f}, {0.2f, 0.4f, 0.6f}, 2.0f, "instance 2");
    expectInstance(node.instances[3], {1.5f, 0, 0.9f}, {0.3f, 0.6f, 0.9f}, 4.0f / 3.0f, "instance 3");
}

// The random layout redrawn here from the same seed: seven draws per instance,
// angle z, y, x, translation x, y, z, scale; each factor q - u r with q = 1 - r.
TEST_F(SceneOpsTest, RandomInstancesFollowTheDrawOrder) {
    // Seed 42; halved extents give translation (5, 10, 15) and turn (1, 2, 3); 64 gives a scale
    // spread of 0.25 and 128 the randomness r.
    auto op = read(instancerOp({0, 3, 42, 10, 20, 30, 2, 4, 6, 64, 128}));
    op->execute(0.0f);
    const InstanceNode& node = instancesFrom(*op);
    ASSERT_EQ(node.instanceCount, 3);
    const float r = 128 / 255.0f, q = 1 - r, spread = 0.25f;
    const V3 t{5, 10, 15}, turn{1, 2, 3};
    // Reseeding with the same seed replays the operator's rand sequence, so the reference draws
    // below line up with the operator's own draws.
    srand(42);
    // Maps rand's 0..32767 onto -1..1; with r = 128/255 about 0.502 and q about 0.498, each factor
    // lies between about -0.004 and 1.
    auto u = [] { return 2.0f * static_cast<float>(rand()) / 32767.0f - 1.0f; };
    for (int i = 0; i < 3; ++i) {
        V3 angles{}, move{};
        angles.z = (q - u() * r) * turn.z;
        angles.y = (q - u() * r) * turn.y;
        angles.x = (q - u() * r) * turn.x;
        move.x = (q - u() * r) * t.x;
        move.y = (q - u() * r) * t.y;
        move.z = (q - u() * r) * t.z;
        const float scale = 1 + u() * spread;
        expectInstance(node.instances[i], angles, move, scale, "instance " + std::to_string(i));
    }
}

TEST_F(SceneOpsTest, RandomInstancesDrawSevenTimesEach) {
    auto op = read(instancerOp({0, 5, 42, 10, 10, 10, 2, 2, 2, 64, 255}));
    op->execute(0.0f);
    const std::uint32_t after = randState();
    srand(42);
    // Five instances at seven draws each is 35 calls; the state after replaying them must equal
    // the operator's end state.
    for (int i = 0; i < 5 * 7; ++i) rand();
    EXPECT_EQ(after, randState());
}

TEST_F(SceneOpsTest, RandomFactorsStayInTheirRange) {
    struct Case {
        std::uint8_t randomness;
        float low, high;
    };
    // Randomness 255 gives r = 1 and q = 0, so factors span -1..1; 128 gives about -0.004..1,
    // inside the 0.01 tolerance on the low end.
    for (Case c : {Case{255, -1.0f, 1.0f}, Case{128, 0.0f, 1.0f}}) {
        // Extents 10 x 0.5 = 5 on every axis, no rotation: translation / 5 is the factor.
        auto op = read(instancerOp({0, 200, 7, 10, 10, 10, 0, 0, 0, 0, c.randomness}));
        op->execute(0.0f);
        const InstanceNode& node = instancesFrom(*op);
        // Both start outside the reachable -1..1, so the first sample replaces them.
        float low = 2, high = -2;
        for (int i = 0; i < node.instanceCount; ++i)
            for (float v : {node.instances[i]._41, node.instances[i]._42, node.instances[i]._43}) {
                low = std::min(low, v / 5.0f);
                high = std::max(high, v / 5.0f);
            }
        EXPECT_GE(low, c.low - 0.01f) << int(c.randomness);
        EXPECT_LE(high, c.high + 1e-6f) << int(c.randomness);
        // 600 samples must come within 0.2 of the lower bound, showing the spread really reaches
        // it rather than clustering.
        EXPECT_LT(low, c.low + 0.2f) << "spread " << int(c.randomness);
    }
}

TEST_F(SceneOpsTest, SameSeedSameLayoutAndEmptyCount) {
    auto op = read(instancerOp({0, 9, 3, 8, 8, 8, 6, 6, 6, 100, 200}));
    op->execute(0.0f);
    InstanceNode& node = instancesFrom(*op);
    std::vector<Matrix> first(node.instances, node.instances + 9);
    // A later time must reseed and give byte-identical matrices, and must reuse the node instead
    // of adding one.
    op->execute(7.0f);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(std::memcmp(&first[i], &node.instances[i], sizeof(Matrix)), 0) << i;
    EXPECT_EQ(table.count, 1);

    // A count of 0 still makes a node, the second in the table, holding no instances.
    auto none = read(instancerOp({0, 0, 3, 8, 8, 8, 6, 6, 6, 100, 200}));
    none->execute(0.0f);
    EXPECT_EQ(none->outputIndex(), 1);
    EXPECT_EQ(instancesFrom(*none).instanceCount, 0);
}

}  // namespace
}  // namespace zemb::test
