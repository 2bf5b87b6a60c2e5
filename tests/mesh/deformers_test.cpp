// The axis deformers and the node animator.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "mesh/ops/twist.h"
#include "mesh/topology.h"
#include "support/mesh_test_support.h"
#include "support/reference_turns.h"
#include "ops/operator_classes.h"
#include "nodes/camera_node.h"
#include "nodes/vertex_functions.h"

namespace zemb {
namespace {

using test::makeOp;
using test::SceneScope;
using test::setByte;
using test::setScalarTrack;

// A deformer aimed at slot 0 with parameter 1 = axis (or flags) and the given track values.
template <class Op>
std::unique_ptr<Op> deformer(std::uint8_t axis, std::initializer_list<float> tracks) {
    auto op = makeOp<Op>();
    setByte(*op, 0, 0);
    setByte(*op, 1, axis);
    int i = 2;
    for (float value : tracks) setScalarTrack(*op, i++, value);
    return op;
}

// Slot 0 of the scene: the cube, subdivided `levels` times.
MeshNode& addCube(SceneScope& scene, int levels = 0) {
    test::addCube(scene.table);
    MeshNode& node = test::meshAt(scene.table, 0);
    for (int i = 0; i < levels; ++i) subdivide(node);
    return node;
}

using test::turnAbout;
using test::turnZXY;
using test::V3;

V3 positionOf(const MeshVertex& v) { return {v.x, v.y, v.z}; }
V3 normalOf(const MeshVertex& v) { return {v.nx, v.ny, v.nz}; }
V3 blend(V3 a, V3 b, float f) { return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f}; }

void expectNear(V3 actual, V3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Six vertices spread over [-1, 1] on every axis, with normals of different directions.
void scatteredMesh(MeshNode& node) {
    node.vertices = {{0.5f, -1, 0.25f, 0, 0, 1, 0.1f, 0.2f},    {1, 0, -0.5f, 1, 0, 0, 0.3f, 0.4f},
                     {-0.5f, 1, 1, 0, 1, 0, 0.5f, 0.6f},         {0.25f, 0.5f, -1, 0.6f, 0.8f, 0, 0.7f, 0.8f},
                     {-1, -0.5f, 0.75f, 0, -0.6f, 0.8f, 0.9f, 1}, {0.75f, 0.25f, 0.5f, -0.8f, 0, 0.6f, 0, 0.5f}};
    node.vertexCount = 6;
}

TEST(Deformers, NeutralTrackValuesLeaveTheMeshUnchanged) {
    std::unique_ptr<Operator> ops[] = {
        deformer<BendOp>(1, {0.5f, 0.3f}),        // amount 0
        deformer<TwistOp>(2, {0.0f}),             // no twist
        deformer<SquashOp>(0, {0.5f}),            // stretch 1
        deformer<TaperOp>(1 | 8, {0.5f, 0.5f}),   // taper 0, no bulge, keep normals
    };
    for (auto& op : ops) {
        SceneScope scene;
        MeshNode& node = addCube(scene, 1);
        const auto before = node.vertices;
        node.verticesDirty = 0;
        op->execute(0);
        EXPECT_EQ(node.vertices, before) << op->paramCount;
        EXPECT_EQ(node.verticesDirty, 1);
    }
}

TEST(Deformers, NoExtentOrAnAxisOutsideTheMeshIsANoOp) {
    struct Case {
        std::uint8_t axis;
        bool flat;
    } cases[] = {{1, true}, {3, false}, {7, false}};
    for (const Case& c : cases) {
        std::unique_ptr<Operator> ops[] = {deformer<BendOp>(c.axis, {1.0f, 0.2f}), deformer<TwistOp>(c.axis, {2.0f}),
                                           deformer<SquashOp>(c.axis, {0.2f}),
                                           deformer<TaperOp>(c.axis, {1.0f, 0.9f})};
        for (auto& op : ops) {
            SceneScope scene;
            MeshNode& node = addCube(scene);
            if (c.flat) {
                for (MeshVertex& v : node.vertices) v.y = 0;  // no extent along y
            }
            const auto before = node.vertices;
            op->execute(0);
            EXPECT_EQ(node.vertices, before) << "axis " << int(c.axis);
        }
    }
}

// Two-key tracks: at the second key and after it the deformers use its value,
// not the value at time 0. Each result is compared with the same deformer
// given that value as a constant track.
TEST(Deformers, TracksAreReadAtTheTime) {
    using Make = std::function<std::unique_ptr<Operator>(float, float)>;  // (track 2, track 3)
    struct Case {
        const char* name;
        Make make;
        float first2, first3, last2, last3;
    } cases[] = {
        {"bend", [](float a, float b) -> std::unique_ptr<Operator> { return deformer<BendOp>(1, {a, b}); },
         0.5f, 0.0f, 0.75f, 0.125f},
        {"twist", [](float a, float) -> std::unique_ptr<Operator> { return deformer<TwistOp>(2, {a}); },
         0.0f, 0.0f, 2.0f, 0.0f},
        {"squash", [](float a, float) -> std::unique_ptr<Operator> { return deformer<SquashOp>(0, {a}); },
         0.5f, 0.0f, 0.25f, 0.0f},
        {"taper", [](float a, float b) -> std::unique_ptr<Operator> { return deformer<TaperOp>(1, {a, b}); },
         0.5f, 0.5f, 0.75f, 0.75f},
    };
    for (const Case& c : cases) {
        auto constantResult = [&c](float a, float b) {
            SceneScope scene;
            MeshNode& node = addCube(scene, 1);
            c.make(a, b)->execute(0);
            return node.vertices;
        };
        const auto atLast = constantResult(c.last2, c.last3);
        ASSERT_NE(atLast, constantResult(c.first2, c.first3)) << c.name;  // the two keys give different meshes
        for (float t : {10.0f, 20.0f}) {
            SceneScope scene;
            MeshNode& node = addCube(scene, 1);
            auto op = c.make(c.first2, c.first3);
            test::setTrack(*op, 2, {0.0f, c.first2, 10.0f, c.last2});
            if (op->paramCount > 3) test::setTrack(*op, 3, {0.0f, c.first3, 10.0f, c.last3});
            op->execute(t);
            EXPECT_EQ(node.vertices, atLast) << c.name << " at t " << t;
        }
    }
}

// Bend about y of three vertices at the bottom (y = -1), the middle and the top
// (y = 1) of the mesh, in both directions of each plane, against turns
// worked out by hand (cos 1 = 0.540302, sin 1 = 0.841471).
TEST(BendOp, BothDirectionsInBothPlanes) {
    struct Case {
        const char* name;
        float amount, direction;  // track values
        V3 middle, top, topNormal;
    } cases[] = {
        // amount 1, direction 0: az = 1 (about z, the axis after y's neighbour x)
        {"az = +1", 0.75f, 0.0f, {0.770151f, 0.420735f, 1}, {-0.841471f, 0.540302f, 0}, {-0.841471f, 0.540302f, 0}},
        // amount -1: the other way round
        {"az = -1", 0.25f, 0.0f, {0.770151f, -0.420735f, 1}, {0.841471f, 0.540302f, 0}, {0.841471f, 0.540302f, 0}},
        // direction a half turn: cos = -1, so amount 1 bends like amount -1
        {"direction pi", 0.75f, 0.5f, {0.770151f, -0.420735f, 1}, {0.841471f, 0.540302f, 0}, {0.841471f, 0.540302f, 0}},
        // direction a quarter turn: ax = sin x amount, about x
        {"ax = +1", 0.75f, 0.25f, {1, -0.420735f, 0.770151f}, {0, 0.540302f, 0.841471f}, {0, 0.540302f, 0.841471f}},
        {"ax = -1", 0.25f, 0.25f, {1, 0.420735f, 0.770151f}, {0, 0.540302f, -0.841471f}, {0, 0.540302f, -0.841471f}},
    };
    for (const Case& c : cases) {
        SceneScope scene;
        auto* node = new MeshNode(1);
        scene.table.add(node);
        node->vertices = {{0, -1, 0, 0, 0, 1, 0.25f, 0.5f}, {1, 0, 1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 1, 0, 0.75f, 1}};
        deformer<BendOp>(1, {c.amount, c.direction})->execute(0);
        EXPECT_EQ(node->vertices[0], (MeshVertex{0, -1, 0, 0, 0, 1, 0.25f, 0.5f})) << c.name;  // the minimum stays
        expectNear(positionOf(node->vertices[1]), c.middle, 1e-5f, std::string(c.name) + " middle");
        expectNear(positionOf(node->vertices[2]), c.top, 1e-5f, std::string(c.name) + " top");
        expectNear(normalOf(node->vertices[2]), c.topNormal, 1e-5f, std::string(c.name) + " top normal");
        EXPECT_EQ(node->vertices[2].u, 0.75f);  // texture coordinates stay
        EXPECT_EQ(node->vertices[2].v, 1.0f);
    }
}

// Every axis, amount and direction against the reference: the turn by
// (angle (a + 1) mod 3 = cos phi x amount, angle (a + 2) mod 3 = sin phi x amount),
// blended from the vertex by its place along the axis; normals the same way, not renormalised.
TEST(BendOp, EveryAxisAgainstTheReference) {
    struct Case {
        int axis;
        float amount, direction;
    } cases[] = {{0, 0.75f, 0.0f}, {0, 0.1f, 0.125f}, {0, 0.9f, 0.6f}, {1, 0.3f, 0.375f},
                 {1, 1.0f, 0.8f},  {2, 0.75f, 0.0f},  {2, 0.2f, 0.25f}, {2, 0.65f, 0.9f}};
    for (const Case& c : cases) {
        SceneScope scene;
        auto* node = new MeshNode(2);
        scene.table.add(node);
        scatteredMesh(*node);
        const auto before = node->vertices;
        deformer<BendOp>(static_cast<std::uint8_t>(c.axis), {c.amount, c.direction})->execute(0);
        const float amount = c.amount * 4 - 2, phi = c.direction * 6.2831855f;
        float angles[3] = {0, 0, 0};
        angles[(c.axis + 1) % 3] = std::cos(phi) * amount;
        angles[(c.axis + 2) % 3] = std::sin(phi) * amount;
        for (int i = 0; i < 6; ++i) {
            const float f = (before[i].component(c.axis) + 1) / 2;  // every axis spans [-1, 1]
            const V3 p = positionOf(before[i]), n = normalOf(before[i]);
            const std::string what = "axis " + std::to_string(c.axis) + " vertex " + std::to_string(i);
            const V3 turnedP = turnZXY(p, angles[0], angles[1], angles[2]);
            const V3 turnedN = turnZXY(n, angles[0], angles[1], angles[2]);
            expectNear(positionOf(node->vertices[i]), blend(p, turnedP, f), 2e-5f, what);
            expectNear(normalOf(node->vertices[i]), blend(n, turnedN, f), 2e-5f, what);
            EXPECT_EQ(node->vertices[i].u, before[i].u);
        }
    }
}

TEST(TwistOp, TurnsByTheTrackValueModulo30) {
    struct Case {
        int axis;
        float track, tau;
    } cases[] = {{2, 31.5f, 1.5f}, {2, -4.47f, -4.47f}, {2, 1.0f, 1.0f}, {0, 2.0f, 2.0f}, {1, -0.75f, -0.75f},
                 {1, 33.0f, 3.0f}, {0, -32.0f, -2.0f}};
    for (const Case& c : cases) {
        SceneScope scene;
        MeshNode& node = addCube(scene, 1);
        const auto before = node.vertices;
        deformer<TwistOp>(static_cast<std::uint8_t>(c.axis), {c.track})->execute(0);
        for (int i = 0; i < node.vertexCount; ++i) {
            const float f = (before[i].component(c.axis) + 1) / 2;  // 0 at the minimum, 1 at the maximum
            const V3 expected = turnAbout(c.axis, c.tau * f, positionOf(before[i]));
            const std::string what = "axis " + std::to_string(c.axis) + " track " + std::to_string(c.track);
            expectNear(positionOf(node.vertices[i]), expected, 2e-3f, what);
            expectNear(normalOf(node.vertices[i]), turnAbout(c.axis, c.tau * f, normalOf(before[i])), 2e-3f, what);
            if (f == 0) {
                EXPECT_EQ(node.vertices[i], before[i]) << what;  // the minimum keeps its orientation
            } else if (f == 1) {
                expectNear(positionOf(node.vertices[i]), expected, 1e-5f, what);  // exactly tau at the maximum
            }
        }
    }
}

TEST(TwistOp, TableSize) {
    struct Case {
        float tau;
        int steps;
    } cases[] = {{0.0f, 0}, {1.5f, 23}, {-4.47f, 71}, {29.99f, 477}, {-29.99f, 477}};
    for (const Case& c : cases) {
        EXPECT_EQ(twistSteps(c.tau), c.steps) << c.tau;
        EXPECT_LE(twistSteps(c.tau) + 3, kTwistTableSize);
    }
}

// Squash along each axis: the axis scaled by c, the two others by
// (1 - c) x g x sqrt(g) + 1 with g = 1.001 - |2 f - 1|.
TEST(SquashOp, ScalesTheAxisAndBulgesTheMiddle) {
    struct Case {
        int axis;
        float track;
        float middleBulge;  // g = 1.001 at the middle, worked out by hand
    } cases[] = {{1, 0.25f, 1.500750f}, {0, 0.75f, 0.499250f}, {2, 1.0f, -0.001500f}, {1, 0.75f, 0.499250f}};
    for (const Case& c : cases) {
        SceneScope scene;
        MeshNode& node = addCube(scene, 1);  // coordinates -1, 0 and 1
        const auto before = node.vertices;
        deformer<SquashOp>(static_cast<std::uint8_t>(c.axis), {c.track})->execute(0);
        const float stretch = 2 * c.track;
        const int first = (c.axis + 1) % 3, second = (c.axis + 2) % 3;
        for (int i = 0; i < node.vertexCount; ++i) {
            const float a = before[i].component(c.axis);
            const float g = 1.001f - std::fabs(a);  // |2 f - 1| is |a| on [-1, 1]
            const float bulge = a == 0 ? c.middleBulge : (1 - stretch) * g * std::sqrt(g) + 1;
            const std::string what = "axis " + std::to_string(c.axis) + " vertex " + std::to_string(i);
            EXPECT_FLOAT_EQ(node.vertices[i].component(c.axis), a * stretch) << what;
            EXPECT_NEAR(node.vertices[i].component(first), before[i].component(first) * bulge, 2e-6f) << what;
            EXPECT_NEAR(node.vertices[i].component(second), before[i].component(second) * bulge, 2e-6f) << what;
            EXPECT_EQ(normalOf(node.vertices[i]).x, before[i].nx) << what;  // normals stay
            EXPECT_EQ(normalOf(node.vertices[i]).y, before[i].ny) << what;
            EXPECT_EQ(normalOf(node.vertices[i]).z, before[i].nz) << what;
        }
    }
}

TEST(TaperOp, HalvesTheCrossSectionAtOneEnd) {
    struct Case {
        std::uint8_t flags;
        float halvedY;
    } cases[] = {{1, 1.0f}, {1 | 4, -1.0f}};
    for (const Case& c : cases) {
        SceneScope scene;
        MeshNode& node = addCube(scene);
        const auto before = node.vertices;
        deformer<TaperOp>(c.flags, {0.75f, 0.5f})->execute(0);
        for (int i = 0; i < 36; ++i) {
            const float scale = before[i].y == c.halvedY ? 0.5f : 1.0f;
            EXPECT_FLOAT_EQ(node.vertices[i].x, before[i].x * scale);
            EXPECT_FLOAT_EQ(node.vertices[i].z, before[i].z * scale);
            EXPECT_EQ(node.vertices[i].y, before[i].y);
        }
    }
}

// Taper with a bulge: s = 1 - c o, then s x (e sin(pi s) + 1) when |e| > 0.01.
// The scales at o = 0, 0.5 and 1 worked out by hand (sin(3 pi / 4) = 0.707107).
TEST(TaperOp, BulgeScalesBySineOfTheTaper) {
    struct Case {
        const char* name;
        std::uint8_t flags;
        float taper, bulge;  // track values
        float s[3];          // scale at o = 0, 0.5, 1
    } cases[] = {
        {"c 0.5, e 0.5", 1, 0.75f, 0.75f, {1.0f, 1.015165f, 0.75f}},
        {"c 0.5, e -0.5", 1, 0.75f, 0.25f, {1.0f, 0.484835f, 0.25f}},
        {"c -0.5, e 0.5", 1, 0.25f, 0.75f, {1.0f, 0.808058f, 0.75f}},
        {"c 0.5, e 1", 1, 0.75f, 1.0f, {1.0f, 1.280330f, 1.0f}},
        {"e 0.02 is used", 1, 0.75f, 0.51f, {1.0f, 0.760607f, 0.51f}},
        {"e 0.005 is not", 1, 0.75f, 0.5025f, {1.0f, 0.75f, 0.5f}},
        {"reversed", 1 | 4, 0.75f, 0.75f, {0.75f, 1.015165f, 1.0f}},
        {"axis x", 0, 0.75f, 0.75f, {1.0f, 1.015165f, 0.75f}},
        {"axis z, normals kept", 2 | 8, 0.75f, 0.25f, {1.0f, 0.484835f, 0.25f}},
    };
    for (const Case& c : cases) {
        SceneScope scene;
        MeshNode& node = addCube(scene, 1);  // coordinates -1, 0 and 1: o = 0, 0.5, 1
        const auto before = node.vertices;
        deformer<TaperOp>(c.flags, {c.taper, c.bulge})->execute(0);
        const int axis = c.flags & 3, first = (axis + 1) % 3, second = (axis + 2) % 3;
        for (int i = 0; i < node.vertexCount; ++i) {
            const float a = before[i].component(axis);
            const float s = c.s[static_cast<int>(a + 1)];
            const std::string what = std::string(c.name) + ", vertex " + std::to_string(i);
            EXPECT_EQ(node.vertices[i].component(axis), a) << what;
            EXPECT_NEAR(node.vertices[i].component(first), before[i].component(first) * s, 2e-6f) << what;
            EXPECT_NEAR(node.vertices[i].component(second), before[i].component(second) * s, 2e-6f) << what;
        }
    }
}

TEST(TaperOp, RecomputesNormalsUnlessKept) {
    for (std::uint8_t flags : {std::uint8_t{1}, std::uint8_t{1 | 8}}) {
        SceneScope scene;
        MeshNode& node = addCube(scene);
        const auto before = node.vertices;
        deformer<TaperOp>(flags, {0.75f, 0.5f})->execute(0);  // the z = +1 face leans inwards
        const bool kept = flags & 8;
        EXPECT_EQ(node.vertices[12].nz == before[12].nz, kept);
        EXPECT_EQ(node.vertices[12].ny == before[12].ny, kept);
    }
}

// A vector track of keys (time, x, y, z).
void setVectorKeys(Operator& op, int i, const std::vector<std::array<float, 4>>& keys) {
    std::vector<std::uint8_t> bytes(2 + 16 * keys.size());
    bytes[0] = static_cast<std::uint8_t>(keys.size() - 1);
    bytes[1] = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) std::memcpy(bytes.data() + 2 + 16 * k, keys[k].data(), 16);
    op.setParam(i, bytes.data(), static_cast<int>(bytes.size()));
}

std::unique_ptr<NodeAnimatorOp> animator(std::uint8_t slot, Vec3 p, Vec3 r, Vec3 s, std::uint8_t parent = 255) {
    auto op = makeOp<NodeAnimatorOp>();
    setByte(*op, 0, slot);
    test::setVectorTrack(*op, 1, p.x, p.y, p.z);
    test::setVectorTrack(*op, 2, r.x, r.y, r.z);
    test::setVectorTrack(*op, 3, s.x, s.y, s.z);
    setByte(*op, 4, parent);
    return op;
}

// The matrix a node animator should build: rows 1 to 3 the turned unit axes,
// each scaled by its own factor; row 4 the translation.
Matrix expectedNodeMatrix(Vec3 p, Vec3 r, Vec3 s) {
    const V3 axes[3] = {turnZXY({1, 0, 0}, r.x, r.y, r.z), turnZXY({0, 1, 0}, r.x, r.y, r.z),
                        turnZXY({0, 0, 1}, r.x, r.y, r.z)};
    const float scale[3] = {s.x, s.y, s.z};
    Matrix m{};
    for (int i = 0; i < 3; ++i) {
        m.m[i][0] = axes[i].x * scale[i];
        m.m[i][1] = axes[i].y * scale[i];
        m.m[i][2] = axes[i].z * scale[i];
    }
    m._41 = p.x, m._42 = p.y, m._43 = p.z, m._44 = 1;
    return m;
}

void expectMatrixNear(const Matrix& actual, const Matrix& expected, const std::string& what) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i / 4][i % 4], expected.m[i / 4][i % 4], 1e-5f)
            << what << ", element " << i / 4 + 1 << i % 4 + 1;
}

TEST(NodeAnimatorOp, BuildsTheMatrixFromTheTracks) {
    struct Case {
        Vec3 p, r, s;
        Matrix expected;
    } cases[] = {
        {{1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}}}},
        {{1, 2, 3}, {0, 0, 0}, {2, 2, 2}, {{{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}}}},
        {{0, 0, 0}, {0, 0, 1.5707964f}, {1, 1, 1}, {{{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}}},
        // A quarter turn about z, then each axis scaled by its own factor: rows, not columns.
        {{-1, 0, 4}, {0, 0, 1.5707964f}, {1, 2, 3}, {{{0, 1, 0, 0, -2, 0, 0, 0, 0, 0, 3, 0, -1, 0, 4, 1}}}},
        // A quarter turn about x: y goes to z, z to -y.
        {{0, 0, 0}, {1.5707964f, 0, 0}, {1, 1, 1}, {{{1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}}}},
        // A quarter turn about y: x goes to -z, z to x.
        {{0, 0, 0}, {0, 1.5707964f, 0}, {1, 1, 1}, {{{0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}}}},
        // Quarter turns about z, then x: x goes to y and then to z; y to -x; z to -y.
        {{0, 0, 0}, {1.5707964f, 0, 1.5707964f}, {1, 1, 1}, {{{0, 0, 1, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 1}}}},
    };
    for (const Case& c : cases) {
        SceneScope scene;
        scene.table.add(new CameraNode);  // any kind of node
        animator(0, c.p, c.r, c.s)->execute(0);
        const Matrix& m = scene.table.node(0)->matrix;
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i / 4][i % 4], c.expected.m[i / 4][i % 4], 1e-6f) << i;
    }
}

TEST(NodeAnimatorOp, AnyAnglesAgainstTheTurnedAxes) {
    struct Case {
        Vec3 p, r, s;
    } cases[] = {{{0.5f, -2, 7}, {0.3f, -1.1f, 2.0f}, {1, 1, 1}},
                 {{3, 0, -1}, {-0.7f, 0.4f, 0.25f}, {0.5f, 2, -1.5f}},
                 {{0, 0, 0}, {2.5f, 1.25f, -3}, {1.5f, 1.5f, 1.5f}}};
    for (const Case& c : cases) {
        SceneScope scene;
        scene.table.add(new SceneNode);
        animator(0, c.p, c.r, c.s)->execute(0);
        expectMatrixNear(scene.table.node(0)->matrix, expectedNodeMatrix(c.p, c.r, c.s), "");
    }
}

TEST(NodeAnimatorOp, TracksAreReadAtTheTime) {
    SceneScope scene;
    scene.table.add(new SceneNode);
    auto op = makeOp<NodeAnimatorOp>();
    setByte(*op, 0, 0);
    setVectorKeys(*op, 1, {{0, 0, 0, 0}, {10, 4, -2, 6}});
    setVectorKeys(*op, 2, {{0, 0, 0, 0}, {10, 0, 0, 1.5707964f}});
    setVectorKeys(*op, 3, {{0, 1, 1, 1}, {10, 3, 3, 3}});
    setByte(*op, 4, 255);
    struct Case {
        float t;
        Vec3 p, r, s;
    } cases[] = {
        {10, {4, -2, 6}, {0, 0, 1.5707964f}, {3, 3, 3}},  // at a key: its values
        {25, {4, -2, 6}, {0, 0, 1.5707964f}, {3, 3, 3}},  // after the last key: held
        // Half way with no neighbours: the middle plus 1/32 of the difference.
        {5, {2.125f, -1.0625f, 3.1875f}, {0, 0, 0.8344856f}, {2.0625f, 2.0625f, 2.0625f}},
    };
    for (const Case& c : cases) {
        op->execute(c.t);
        expectMatrixNear(scene.table.node(0)->matrix, expectedNodeMatrix(c.p, c.r, c.s), "t " + std::to_string(c.t));
    }
}

TEST(NodeAnimatorOp, ParentMatrixFollowsTheOwnTransform) {
    struct Case {
        std::uint8_t parent;
        float x;
    } cases[] = {{1, 12.0f}, {255, 1.0f}, {9, 1.0f}};  // empty parent slot: no parent
    for (const Case& c : cases) {
        SceneScope scene;
        scene.table.add(new SceneNode);
        scene.table.add(new SceneNode);
        Matrix& parent = scene.table.node(1)->matrix;
        scaleAxes(parent, 2, 2, 2);
        parent._41 = 10;
        animator(0, {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, c.parent)->execute(0);
        EXPECT_EQ(scene.table.node(0)->matrix._41, c.x) << int(c.parent);  // 1 x 2 + 10
    }
    // An empty node slot: nothing is made or changed.
    SceneScope scene;
    scene.table.add(new SceneNode);
    animator(3, {1, 2, 3}, {0, 0, 0}, {2, 2, 2}, 0)->execute(0);
    EXPECT_EQ(scene.table.node(3), nullptr);
    expectMatrixNear(scene.table.node(0)->matrix, expectedNodeMatrix({0, 0, 0}, {0, 0, 0}, {1, 1, 1}), "untouched");
}

// A turned and moved parent: the child's own transform first, then the parent's.
TEST(NodeAnimatorOp, TurnedParentCarriesTheChild) {
    SceneScope scene;
    scene.table.add(new SceneNode);
    scene.table.add(new SceneNode);
    // Parent: a quarter turn about z, moved to (10, 0, 0). Child: moved by (1, 0, 0), scaled 2 along x.
    animator(1, {10, 0, 0}, {0, 0, 1.5707964f}, {1, 1, 1})->execute(0);
    animator(0, {1, 0, 0}, {0, 0, 0}, {2, 1, 1}, 1)->execute(0);
    // Child x axis (2, 0, 0) turned to (0, 2, 0); its y axis (0, 1, 0) to (-1, 0, 0);
    // its origin (1, 0, 0) turned to (0, 1, 0) and moved to (10, 1, 0).
    const Matrix expected{{{0, 2, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 1, 0, 1}}};
    expectMatrixNear(scene.table.node(0)->matrix, expected, "child");
}

}  // namespace
}  // namespace zemb
