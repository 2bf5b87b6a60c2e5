// The axis deformers and the node animator.
#include <gtest/gtest.h>

#include <cmath>

#include "mesh/ops/twist.h"
#include "mesh/topology.h"
#include "support/mesh_test_support.h"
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

MeshVertex turned(const MeshVertex& v, float ax, float ay, float az) {
    Matrix m;
    rotation(m, ax, ay, az);
    MeshVertex out = v;
    transformVertex(out, m, v);
    return out;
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

TEST(BendOp, MinimumEndStaysMaximumEndFullyRotated) {
    SceneScope scene;
    MeshNode& node = addCube(scene);
    const auto before = node.vertices;
    deformer<BendOp>(1, {1.0f, 0.0f})->execute(0);  // amount 2, direction 0: az = 2 about y's neighbour
    for (int i = 0; i < 36; ++i) {
        if (before[i].y < 0) {
            EXPECT_EQ(node.vertices[i], before[i]);
        } else {
            const MeshVertex expected = turned(before[i], 0, 0, 2.0f);
            test::expectNear(node.vertices[i], expected.x, expected.y, expected.z);
            EXPECT_NEAR(node.vertices[i].nx, expected.nx, 1e-5f);
        }
    }
}

TEST(TwistOp, TurnsByTheTrackValueModulo30) {
    struct Case {
        float track, tau;
    } cases[] = {{31.5f, 1.5f}, {-4.47f, -4.47f}, {1.0f, 1.0f}};
    for (const Case& c : cases) {
        SceneScope scene;
        MeshNode& node = addCube(scene, 1);
        const auto before = node.vertices;
        deformer<TwistOp>(2, {c.track})->execute(0);
        for (int i = 0; i < node.vertexCount; ++i) {
            const float f = (before[i].z + 1) / 2;  // 0 at the minimum, 1 at the maximum
            const MeshVertex expected = turned(before[i], 0, 0, c.tau * f);
            test::expectNear(node.vertices[i], expected.x, expected.y, expected.z, 2e-3f);
            if (f == 0) {
                EXPECT_EQ(node.vertices[i], before[i]);  // the minimum keeps its orientation
            } else if (f == 1) {
                test::expectNear(node.vertices[i], expected.x, expected.y, expected.z, 1e-5f);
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

TEST(SquashOp, ScalesTheAxisAndBulgesTheMiddle) {
    SceneScope scene;
    MeshNode& node = addCube(scene, 1);
    const auto before = node.vertices;
    deformer<SquashOp>(1, {0.25f})->execute(0);  // stretch 0.5
    for (int i = 0; i < node.vertexCount; ++i) {
        EXPECT_EQ(node.vertices[i].y, before[i].y * 0.5f);
        const float f = std::fabs(before[i].y);
        const float g = 1.001f - f;
        const float bulge = 0.5f * g * std::sqrt(g) + 1;
        EXPECT_FLOAT_EQ(node.vertices[i].x, before[i].x * bulge);
        EXPECT_EQ(node.vertices[i].nx, before[i].nx);  // normals stay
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

TEST(NodeAnimatorOp, BuildsTheMatrixFromTheTracks) {
    struct Case {
        Vec3 p, r, s;
        Matrix expected;
    } cases[] = {
        {{1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}}}},
        {{1, 2, 3}, {0, 0, 0}, {2, 2, 2}, {{{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}}}},
        {{0, 0, 0}, {0, 0, 1.5707964f}, {1, 1, 1}, {{{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}}},
    };
    for (const Case& c : cases) {
        SceneScope scene;
        scene.table.add(new CameraNode);  // any kind of node
        auto op = makeOp<NodeAnimatorOp>();
        setByte(*op, 0, 0);
        test::setVectorTrack(*op, 1, c.p.x, c.p.y, c.p.z);
        test::setVectorTrack(*op, 2, c.r.x, c.r.y, c.r.z);
        test::setVectorTrack(*op, 3, c.s.x, c.s.y, c.s.z);
        setByte(*op, 4, 255);
        op->execute(0);
        const Matrix& m = scene.table.node(0)->matrix;
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i / 4][i % 4], c.expected.m[i / 4][i % 4], 1e-6f) << i;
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
        auto op = makeOp<NodeAnimatorOp>();
        setByte(*op, 0, 0);
        test::setVectorTrack(*op, 1, 1, 0, 0);
        test::setVectorTrack(*op, 2, 0, 0, 0);
        test::setVectorTrack(*op, 3, 1, 1, 1);
        setByte(*op, 4, c.parent);
        op->execute(0);
        EXPECT_EQ(scene.table.node(0)->matrix._41, c.x) << int(c.parent);  // 1 x 2 + 10
    }
    SceneScope empty;
    auto op = makeOp<NodeAnimatorOp>();
    setByte(*op, 0, 3);
    op->execute(0);  // empty node slot: nothing to do
}

}  // namespace
}  // namespace zemb
