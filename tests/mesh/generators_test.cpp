// The mesh generators and their builders.
#include <gtest/gtest.h>

#include <cmath>

#include "mesh/geometry_detail.h"
#include "mesh/topology.h"
#include "support/mesh_test_support.h"
#include "ops/operator_classes.h"
#include "nodes/camera_node.h"

namespace zemb {
namespace {

using test::makeOp;
using test::SceneScope;
using test::setByte;

// Writes each parameter into the operator's byte slots in order from index 0, so the list order
// has to match the operator's parameter layout.
template <class Op>
std::unique_ptr<Op> generator(std::initializer_list<std::uint8_t> params) {
    auto op = makeOp<Op>();
    int i = 0;
    for (std::uint8_t p : params) setByte(*op, i++, p);
    return op;
}

TEST(BuildCube, CornerTableFacesOutwardsWithFlatNormals) {
    MeshNode node(3);
    buildCube(node);
    ASSERT_EQ(node.vertexCount, 36);
    EXPECT_EQ(test::positionOf(node.vertices[0]), (test::Position{-1, 1, 1}));
    EXPECT_EQ(test::positionOf(node.vertices[35]), (test::Position{1, -1, -1}));
    // The 36 corners form 12 triangles of three corners each, and all corners of a triangle share
    // its normal.
    for (int k = 0; k < 12; ++k) {
        const MeshVertex& a = node.vertices[3 * k];
        for (int c = 0; c < 3; ++c) {
            const MeshVertex& v = node.vertices[3 * k + c];
            EXPECT_EQ(v.nx, a.nx);
            EXPECT_EQ(v.u, 0);
            EXPECT_EQ(v.v, 0);
            // A dot product of 1 between position and normal puts each face plane at distance 1
            // from the origin with a unit outward normal.
            EXPECT_FLOAT_EQ(v.x * v.nx + v.y * v.ny + v.z * v.nz, 1.0f) << "triangle " << k;
        }
    }
    EXPECT_TRUE(node.indices.empty());
}

TEST(BoxMeshOp, ScaledSubdividedCube) {
    SceneScope scene;
    // Scale bytes of 30 give 3 per axis, so the edge is 6; four subdivision levels multiply the
    // corners by 4 each time: 36 × 4^4 = 9216.
    auto op = generator<BoxMeshOp>({30, 30, 30, 4});
    op->execute(0);
    ASSERT_EQ(op->resultHandle, 0);
    const MeshNode& node = test::meshAt(scene.table, 0);
    EXPECT_EQ(node.vertexCount, 9216);
    float maxCoord = 0;
    for (const MeshVertex& v : node.vertices) {
        maxCoord = std::fmax(maxCoord, std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z))));
        // Axis-aligned unit normals have an absolute sum of exactly 1.
        EXPECT_EQ(std::fabs(v.nx) + std::fabs(v.ny) + std::fabs(v.nz), 1.0f);  // one unit axis
        EXPECT_EQ(v.u, 0);
        EXPECT_EQ(v.v, 0);
    }
    EXPECT_EQ(maxCoord, 3.0f);  // edge 6
    EXPECT_EQ(node.verticesDirty, 1);
    EXPECT_EQ(node.indexCount, 0);
}

// Each axis has its own scale: byte x 0.1.
TEST(BoxMeshOp, ScalesEachAxisByItsOwnByte) {
    SceneScope scene;
    // Bytes 5, 20 and 35 give half-extents 0.5, 2 and 3.5, and one level gives 36 × 4 = 144
    // corners.
    auto op = generator<BoxMeshOp>({5, 20, 35, 1});
    op->execute(0);
    const MeshNode& node = test::meshAt(scene.table, 0);
    ASSERT_EQ(node.vertexCount, 144);
    float reach[3] = {0, 0, 0};
    for (const MeshVertex& v : node.vertices) {
        reach[0] = std::fmax(reach[0], std::fabs(v.x));
        reach[1] = std::fmax(reach[1], std::fabs(v.y));
        reach[2] = std::fmax(reach[2], std::fabs(v.z));
    }
    EXPECT_FLOAT_EQ(reach[0], 0.5f);
    EXPECT_FLOAT_EQ(reach[1], 2.0f);
    EXPECT_FLOAT_EQ(reach[2], 3.5f);
    // Normals recomputed after the scaling: still unit face axes (scaled normals would be 0.5, 2, 3.5).
    for (const MeshVertex& v : node.vertices)
        EXPECT_FLOAT_EQ(std::fabs(v.nx) + std::fabs(v.ny) + std::fabs(v.nz), 1.0f);
    EXPECT_EQ(test::positionOf(node.vertices[0]), (test::Position{-0.5f, 2.0f, 3.5f}));  // corner (-1, 1, 1) scaled
}

TEST(BoxMeshOp, SubdivisionLevelsAreCappedAtFiveAndByDetail) {
    struct Case {
        std::uint8_t levels, lowDetail;
        int count;
    } cases[] = {{0, 0, 36}, {5, 0, 36864}, {9, 0, 36864}, {9, 1, 2304}};
    for (const Case& c : cases) {
        SceneScope scene;
        setLowGeometryDetail(c.lowDetail);
        auto op = generator<BoxMeshOp>({10, 10, 10, c.levels});
        op->execute(0);
        // Low detail is switched off again before the check, so it cannot leak into later cases or
        // tests.
        setLowGeometryDetail(0);
        EXPECT_EQ(test::meshAt(scene.table, 0).vertexCount, c.count) << int(c.levels);
    }
}

TEST(SphereMeshOp, CubeCornersOnTheUnitSphere) {
    SceneScope scene;
    // Radius byte 10 gives 1, and blend 128 pulls each corner fully onto that radius, so every
    // position is a unit vector and the normal equals it.
    auto op = generator<SphereMeshOp>({10, 0, 128});
    op->execute(0);
    const MeshNode& node = test::meshAt(scene.table, 0);
    ASSERT_EQ(node.vertexCount, 36);
    for (const MeshVertex& v : node.vertices) {
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 1.0f, 1e-6f);
        EXPECT_NEAR(v.nx, v.x, 1e-6f);
        EXPECT_NEAR(v.ny, v.y, 1e-6f);
        EXPECT_NEAR(v.nz, v.z, 1e-6f);
    }
}

// Radius and blend away from 1: a cube corner at distance sqrt(3) ends at
// (1 - b) sqrt(3) + b^2 a; with a = 2, b = 0.5: 0.866025 + 0.5 = 1.366025.
TEST(SphereMeshOp, RadiusAndBlend) {
    struct Case {
        std::uint8_t radius, levels, blend;
        float cornerDistance;
    } cases[] = {{20, 0, 64, 1.366025f}, {25, 0, 128, 2.5f}, {10, 1, 192, 1.383975f}};
    for (const Case& c : cases) {
        SceneScope scene;
        generator<SphereMeshOp>({c.radius, c.levels, c.blend})->execute(0);
        const MeshNode& node = test::meshAt(scene.table, 0);
        ASSERT_EQ(node.vertexCount, c.levels ? 144 : 36);
        const MeshVertex& v = node.vertices[0];  // corner (-1, 1, 1) of the cube
        const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        EXPECT_NEAR(len, c.cornerDistance, 1e-5f) << int(c.radius) << "/" << int(c.blend);
        EXPECT_NEAR(v.x, -v.y, 1e-6f);  // along its own direction
        EXPECT_NEAR(v.y, v.z, 1e-6f);
        EXPECT_NEAR(v.nx, v.x / len, 1e-6f);  // normal: the unit direction
        EXPECT_NEAR(v.ny, v.y / len, 1e-6f);
    }
}

TEST(Spherify, BlendWeightsTheTargetRadiusAndLeavesTheOrigin) {
    MeshNode node(1);
    node.vertices[0] = {1, 0, 0, 0, 0, 0, 0, 0};
    node.vertices[1] = {0, 0, 0, 0, 0, 1, 0, 0};
    node.vertices[2] = {0, 3, 4, 0, 0, 0, 0, 0};
    // For (1, 0, 0) with a = 1 and b = 1.5: (1 − 1.5) × 1 + 2.25 = 1.75; for (0, 3, 4) at distance
    // 5: (−0.5 × 5 + 2.25) / 5 = −0.05.
    spherify(node, 1.0f, 1.5f);
    EXPECT_FLOAT_EQ(node.vertices[0].x, 1.75f);
    EXPECT_EQ(node.vertices[0].nx, 1.0f);
    EXPECT_EQ(node.vertices[1], (MeshVertex{0, 0, 0, 0, 0, 1, 0, 0}));  // the origin stays, with its normal
    // (0, 3, 4) went to -0.05 x itself (through the origin); now onto radius 2.
    spherify(node, 2.0f, 1.0f);
    // With b = 1 the point lands exactly at radius 2 along its direction (0, −0.6, −0.8), giving
    // −1.2 and −1.6.
    EXPECT_FLOAT_EQ(node.vertices[2].y, -1.2f);
    EXPECT_FLOAT_EQ(node.vertices[2].z, -1.6f);
    // A vertex at the origin has no direction, and it must still produce no NaN.
    for (const MeshVertex& v : node.vertices) EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.nx));
}

TEST(CylinderMeshOp, VertexCounts) {
    struct Case {
        std::uint8_t segments, rings, flags;
        int count;
    } cases[] = {
        {8, 1, 1, 48}, {8, 1, 3, 90}, {8, 1, 2, 42}, {8, 3, 1, 144},
        {0, 1, 3, 6},  // 0 segments are made as 1 (no cap triangles)
        {8, 1, 0, 1},  // nothing asked for: one zero vertex
    };
    for (const Case& c : cases) {
        SceneScope scene;
        auto op = generator<CylinderMeshOp>({c.segments, 10, c.rings, 20, c.flags});
        op->execute(0);
        const MeshNode& node = test::meshAt(scene.table, 0);
        EXPECT_EQ(node.vertexCount, c.count) << int(c.segments) << "/" << int(c.rings) << "/" << int(c.flags);
        for (const MeshVertex& v : node.vertices) EXPECT_FALSE(std::isnan(v.x));
    }
}

TEST(CylinderMeshOp, SideAndCapLayout) {
    SceneScope scene;
    // With 4 segments and 2 rings the sides take 48 corners; each cap adds 3 triangles, so the
    // bottom cap starts at 48 and the top cap at 57.
    auto op = generator<CylinderMeshOp>({4, 10, 2, 20, 3});  // radius 1, height 2
    op->execute(0);
    const MeshNode& node = test::meshAt(scene.table, 0);
    ASSERT_EQ(node.vertexCount, 4 * 2 * 6 + 18);
    // Segment 0, ring 0: P(0) bottom, P(1) bottom, P(1) top, P(1) top, P(0) top, P(0) bottom.
    test::expectNear(node.vertices[0], 1, 0, -1);
    test::expectNear(node.vertices[1], 0, 1, -1);
    test::expectNear(node.vertices[2], 0, 1, 0);
    test::expectNear(node.vertices[4], 1, 0, 0);
    test::expectNear(node.vertices[5], 1, 0, -1);
    EXPECT_NEAR(node.vertices[1].nx, 0, 1e-6);
    EXPECT_NEAR(node.vertices[1].ny, 1, 1e-6);
    // Ring 1 begins after 4 segments.
    test::expectNear(node.vertices[24], 1, 0, 0);
    test::expectNear(node.vertices[26], 0, 1, 1);
    // Bottom cap (P0, P2, P1) facing -z, then top cap (P1, P2, P0) facing +z.
    test::expectNear(node.vertices[48], 1, 0, -1);
    test::expectNear(node.vertices[49], -1, 0, -1);
    test::expectNear(node.vertices[50], 0, 1, -1);
    EXPECT_EQ(node.vertices[48].nz, -1);
    test::expectNear(node.vertices[57], 0, 1, 1);
    test::expectNear(node.vertices[59], 1, 0, 1);
    EXPECT_EQ(node.vertices[59].nz, 1);
    // computeNormals derives normals from the triangle windings, so matching signs confirm that
    // the cap windings face outward.
    computeNormals(const_cast<MeshNode&>(node));  // the windings agree with the given normals
    EXPECT_NEAR(node.vertices[48].nz, -1, 1e-6);
    EXPECT_NEAR(node.vertices[57].nz, 1, 1e-6);
    EXPECT_GT(node.vertices[0].nx, 0.5f);
}

// Radius 2.5 and height 4 (bytes x 0.1) with 6 segments and 2 rings.
TEST(CylinderMeshOp, RadiusAndHeight) {
    SceneScope scene;
    generator<CylinderMeshOp>({6, 25, 2, 40, 3})->execute(0);
    const MeshNode& node = test::meshAt(scene.table, 0);
    // 6 segments × 2 rings × 6 = 72 side corners, and each cap adds 5 triangles (15 corners); the
    // height spans z = −2 to 2, with the ring boundary at 0.
    ASSERT_EQ(node.vertexCount, 6 * 2 * 6 + 30);
    // Segment 1 of ring 0: P(1) at 60 degrees (1.25, 2.165064), P(2) at 120 degrees (-1.25, 2.165064).
    test::expectNear(node.vertices[6], 1.25f, 2.165064f, -2);
    test::expectNear(node.vertices[7], -1.25f, 2.165064f, -2);
    test::expectNear(node.vertices[8], -1.25f, 2.165064f, 0);  // ring 0 ends half way up
    EXPECT_NEAR(node.vertices[6].nx, 0.5f, 1e-6f);              // unit normal, not scaled by the radius
    EXPECT_NEAR(node.vertices[6].ny, 0.866025f, 1e-6f);
    // Ring 1, segment 0: from z = 0 to z = 2.
    test::expectNear(node.vertices[36], 2.5f, 0, 0);
    test::expectNear(node.vertices[38], 1.25f, 2.165064f, 2);
    // Top cap, last corner of its first triangle: P(0) at z = 2.
    test::expectNear(node.vertices[72 + 15 + 2], 2.5f, 0, 2);
}

TEST(Generators, SecondRunRebuildsTheSameNodeBitwise) {
    SceneScope scene;
    std::unique_ptr<Operator> ops[] = {generator<BoxMeshOp>({12, 7, 25, 2}), generator<SphereMeshOp>({13, 3, 100}),
                                       generator<CylinderMeshOp>({9, 10, 3, 12, 3})};
    for (auto& op : ops) {
        op->execute(0);
        const int slot = op->outputIndex();
        const auto first = test::meshAt(scene.table, slot).vertices;
        EXPECT_FALSE(op->changesAt(0));
        // Running again must reuse the same output slot and rebuild bit-identical vertices rather
        // than add a node; the count of 3 below confirms one node per operator.
        op->execute(0);
        EXPECT_EQ(op->outputIndex(), slot);
        EXPECT_EQ(test::meshAt(scene.table, slot).vertices, first);
    }
    EXPECT_EQ(scene.table.count, 3);
}

TEST(CopyMeshOp, CopiesTheSourceOrLeavesItsNodeAlone) {
    SceneScope scene;
    auto box = generator<BoxMeshOp>({10, 20, 30, 1});
    box->execute(0);
    test::meshAt(scene.table, 0).matrix._42 = 4;
    scene.table.add(new CameraNode);  // slot 1
    struct Case {
        std::uint8_t source;
        int count;
        bool copied;
    } cases[] = {{0, 144, true}, {1, 36, false}, {200, 36, false}};
    for (const Case& c : cases) {
        auto copy = generator<CopyMeshOp>({c.source});
        copy->execute(0);
        const MeshNode& node = test::meshAt(scene.table, copy->resultHandle);
        EXPECT_EQ(node.vertexCount, c.count) << int(c.source);
        EXPECT_EQ(node.matrix._42, c.copied ? 4 : 0);
    }
}

TEST(Generators, NoSceneOrAFullTableMakesNothing) {
    SceneTable* previous = currentScene();
    // With no current scene there is nowhere to put a node, so the handle stays −1; the previous
    // scene is restored so later tests still have one.
    setCurrentScene(nullptr);
    auto op = generator<BoxMeshOp>({10, 10, 10, 0});
    op->execute(0);
    EXPECT_EQ(op->resultHandle, -1);
    setCurrentScene(previous);

    SceneScope scene;
    // With the table filled to kMaxNodes, the generator gets no slot, and the count stays at 256.
    for (int i = 0; i < SceneTable::kMaxNodes; ++i) scene.table.add(new SceneNode);
    op->execute(0);
    EXPECT_EQ(op->resultHandle, -1);
    EXPECT_EQ(scene.table.count, 256);
}

}  // namespace
}  // namespace zemb
