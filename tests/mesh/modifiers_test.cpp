// The surface modifiers: SubdivideOp, MapTexCoordsOp, FlipOp, DisplaceOp,
// WeldOp, InflateOp, NormalsOp, SpikesOp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "mesh/ops/map_tex_coords.h"
#include "mesh/topology.h"
#include "support/mesh_test_support.h"
#include "ops/operator_classes.h"
#include "nodes/camera_node.h"
#include "texture/texture_store.h"

namespace zemb {
namespace {

using test::makeOp;
using test::SceneScope;
using test::setByte;

// A modifier of class Op aimed at slot 0 with byte parameters 1, 2, ...
template <class Op>
std::unique_ptr<Op> modifier(std::initializer_list<std::uint8_t> params) {
    // Byte 0 is the target slot, here 0; the given bytes then fill parameters 1, 2, ... in order.
    auto op = makeOp<Op>();
    setByte(*op, 0, 0);
    int i = 1;
    for (std::uint8_t p : params) setByte(*op, i++, p);
    return op;
}

// Builds the flat-shaded cube, then subdivides it `levels` times: each level multiplies the corner
// count by 4.
void makeCube(MeshNode& node, int levels) {
    buildCube(node);
    for (int i = 0; i < levels; ++i) subdivide(node);
}

// Mode 0 leaves the flat normals as they were. Mode 1 keeps the mesh at 36 unindexed corners but
// gives every corner the normal of the last cube triangle touching its position, not an average.
TEST(NormalsOp, FlatOrShared) {
    SceneScope scene;
    test::addCube(scene.table);
    MeshNode& node = test::meshAt(scene.table, 0);
    const auto flat = node.vertices;
    modifier<NormalsOp>({0})->execute(0);
    EXPECT_EQ(node.vertices, flat);

    modifier<NormalsOp>({1})->execute(0);
    ASSERT_EQ(node.vertexCount, 36);
    EXPECT_EQ(node.indexCount, 0);
    for (int i = 0; i < 36; ++i) {
        // Scanning all 12 triangles in order leaves `last` at the highest-numbered one that has a
        // corner at this position. Any corner of that triangle carries its flat normal.
        int last = -1;  // the last cube triangle touching this corner's position
        for (int k = 0; k < 12; ++k)
            for (int c = 0; c < 3; ++c)
                if (test::positionOf(flat[3 * k + c]) == test::positionOf(flat[i])) last = k;
        EXPECT_EQ(node.vertices[i].nx, flat[3 * last].nx) << i;
        EXPECT_EQ(node.vertices[i].ny, flat[3 * last].ny) << i;
        EXPECT_EQ(node.vertices[i].nz, flat[3 * last].nz) << i;
    }
}

// Limit byte 0 moves no corner, but the zeroed normals come back as the cube's flat ones, and the
// result is unindexed again (indexCount 0).
TEST(WeldOp, LimitZeroWeldsNothingButRecomputesFlatNormals) {
    SceneScope scene;
    test::addCube(scene.table);
    MeshNode& node = test::meshAt(scene.table, 0);
    const auto cube = node.vertices;
    for (MeshVertex& v : node.vertices) v.nx = v.ny = v.nz = 0;
    modifier<WeldOp>({0})->execute(0);
    EXPECT_EQ(node.vertices, cube);
    EXPECT_EQ(node.indexCount, 0);
}

// Two triangles; the second's first two corners lie 0.3 (along x) and 0.15
// (along y) from corners of the first. The limit is byte x 0.01.
TEST(WeldOp, SnapsCornersCloserThanTheLimit) {
    // Welding needs every axis difference under the limit. Corner 3 differs from (2, 0, 0) by 0.3
    // in x, so only the 0.5 limit takes it. Corner 4 differs from (0, 2, 0) by 0.15 in y, so 0.2
    // and 0.5 take it.
    struct Case {
        std::uint8_t limit;
        float d[3], e[3];  // where corners 3 and 4 end
    } cases[] = {
        {10, {2.3f, 0.1f, 0}, {0, 2.15f, 0}},  // 0.1: nothing
        {20, {2.3f, 0.1f, 0}, {0, 2, 0}},      // 0.2: only the 0.15 one
        {50, {2, 0, 0}, {0, 2, 0}},            // 0.5: both
    };
    for (const Case& c : cases) {
        SceneScope scene;
        // Two triangles, six corners; the test sets every coordinate directly.
        auto* node = new MeshNode(2);
        scene.table.add(node);
        node->vertices = {{0, 0, 0, 0, 0, 0, 0, 0},    {2, 0, 0, 0, 0, 0, 0, 0},     {0, 2, 0, 0, 0, 0, 0, 0},
                          {2.3f, 0.1f, 0, 0, 0, 0, 0, 0}, {0, 2.15f, 0, 0, 0, 0, 0, 0}, {2, 2, 1, 0, 0, 0, 0, 0}};
        modifier<WeldOp>({c.limit})->execute(0);
        ASSERT_EQ(node->vertexCount, 6);
        EXPECT_EQ(node->indexCount, 0);
        const std::string what = "limit byte " + std::to_string(c.limit);
        EXPECT_EQ(test::positionOf(node->vertices[3]), (test::Position{c.d[0], c.d[1], c.d[2]})) << what;
        EXPECT_EQ(test::positionOf(node->vertices[4]), (test::Position{c.e[0], c.e[1], c.e[2]})) << what;
        // Corner 5 has no neighbour within any of these limits, so it never moves.
        EXPECT_EQ(test::positionOf(node->vertices[5]), (test::Position{2, 2, 1})) << what;
        // Flat normals afterwards: the first triangle faces +z.
        for (int i = 0; i < 3; ++i) {
            // Edges (2, 0, 0) and (0, 2, 0) from the origin cross to (0, 0, 4), normalised to +z.
            EXPECT_EQ(node->vertices[i].nx, 0) << what;
            EXPECT_EQ(node->vertices[i].ny, 0) << what;
            EXPECT_EQ(node->vertices[i].nz, 1) << what;
        }
    }
    // With both welded the second triangle is (2, 0, 0), (0, 2, 0), (2, 2, 1): normal (2, 2, -4) / sqrt(24).
    SceneScope scene;
    auto* node = new MeshNode(2);
    scene.table.add(node);
    node->vertices = {{0, 0, 0, 0, 0, 0, 0, 0},    {2, 0, 0, 0, 0, 0, 0, 0},     {0, 2, 0, 0, 0, 0, 0, 0},
                      {2.3f, 0.1f, 0, 0, 0, 0, 0, 0}, {0, 2.15f, 0, 0, 0, 0, 0, 0}, {2, 2, 1, 0, 0, 0, 0, 0}};
    // Same mesh as the 0.5 case, checked only for the second triangle's recomputed normal.
    modifier<WeldOp>({50})->execute(0);
    EXPECT_NEAR(node->vertices[5].nx, 0.408248f, 1e-6f);
    EXPECT_NEAR(node->vertices[5].ny, 0.408248f, 1e-6f);
    EXPECT_NEAR(node->vertices[5].nz, -0.816497f, 1e-6f);
}

// Step byte 127 is the neutral step (0 after the scaling shown below), and 0 iterations moves
// nothing. In both cases the positions must equal a cube subdivided once, indexed and unindexed.
// Only with 0 iterations must the whole vertex, normals and texture coordinates included, match as
// well.
TEST(InflateOp, NeutralStepAndZeroIterations) {
    struct Case {
        std::uint8_t step, iterations;
    } cases[] = {{127, 3}, {200, 0}};
    for (const Case& c : cases) {
        SceneScope scene;
        test::addCube(scene.table);
        modifier<InflateOp>({1, c.step, c.iterations})->execute(0);
        // Reference mesh: first parameter 1 matches one subdivision level, and the index/unindex
        // round trip matches what InflateOp leaves behind.
        MeshNode expected;
        makeCube(expected, 1);  // subdivided, indexed normals, unindexed
        index(expected);
        unindex(expected);
        const MeshNode& node = test::meshAt(scene.table, 0);
        EXPECT_EQ(test::positionsOf(node), test::positionsOf(expected));
        if (c.iterations == 0) {
            EXPECT_EQ(node.vertices, expected.vertices);
        }
        EXPECT_EQ(node.indexCount, 0);
    }
}

// Inflation with first parameter 0 (no subdivision) and one iteration on the plain cube.
TEST(InflateOp, MovesEveryPositionAlongItsNormal) {
    struct Case {
        std::uint8_t step;
        float reach;
    } cases[] = {{254, 1.2f}, {0, 0.8f}, {190, 1.099213f}};  // step (byte - 127) / 127 x 0.2
    for (const Case& c : cases) {
        SceneScope scene;
        test::addCube(scene.table);
        modifier<InflateOp>({0, c.step, 1})->execute(0);  // once, on the plain cube
        const MeshNode& node = test::meshAt(scene.table, 0);
        ASSERT_EQ(node.vertexCount, 36);
        for (const MeshVertex& v : node.vertices) {
            // Each corner pushed along one face axis (the normal index gave it): one
            // coordinate moves to the reach, the two others stay at 1.
            const float a[3] = {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
            std::vector<float> sorted(a, a + 3);
            std::sort(sorted.begin(), sorted.end());
            // Outward moves raise the largest coordinate to the reach; inward moves lower the
            // smallest one.
            if (c.reach > 1) {
                EXPECT_NEAR(sorted[2], c.reach, 1e-6f) << int(c.step);
                EXPECT_EQ(sorted[0], 1.0f);
            } else {
                EXPECT_NEAR(sorted[0], c.reach, 1e-6f) << int(c.step);
                EXPECT_EQ(sorted[2], 1.0f);
            }
            EXPECT_EQ(sorted[1], 1.0f);
        }
    }
}

// Level byte 200 stops at 36864 corners, the same cap subdivide shows in topology_test.
TEST(SubdivideOp, SubdividesUpToTheLimitAndKeepsAveragedNormals) {
    SceneScope scene;
    test::addCube(scene.table);
    modifier<SubdivideOp>({200})->execute(0);
    EXPECT_EQ(test::meshAt(scene.table, 0).vertexCount, 36864);

    // One triangle with three different unit normals: the new corners get the
    // plain averages (0.5, 0.5, 0) and so on, not unit length and not recomputed.
    SceneScope single;
    // A single triangle whose corners carry normals along x, y and z.
    auto* node = new MeshNode(1);
    single.table.add(node);
    node->vertices = {{0, 0, 0, 1, 0, 0, 0, 0}, {2, 0, 0, 0, 1, 0, 0, 0}, {0, 2, 0, 0, 0, 1, 0, 0}};
    // The output order is (A, mid AB, mid CA), (mid CA, mid BC, C), (mid CA, mid AB, mid BC), (mid
    // AB, B, mid BC), which puts mid AB at 1, mid CA at 2 and mid BC at 4.
    modifier<SubdivideOp>({1})->execute(0);
    ASSERT_EQ(node->vertexCount, 12);
    EXPECT_EQ(node->vertices[1], (MeshVertex{1, 0, 0, 0.5f, 0.5f, 0, 0, 0}));  // mid(A, B)
    EXPECT_EQ(node->vertices[2], (MeshVertex{0, 1, 0, 0.5f, 0, 0.5f, 0, 0}));  // mid(C, A)
    EXPECT_EQ(node->vertices[4], (MeshVertex{1, 1, 0, 0, 0.5f, 0.5f, 0, 0}));  // mid(B, C)
}

// The indexed cube has 8 vertices. 144 = 4 x 36 shows the operator first restored the 36 corners
// and then subdivided once, unlike subdivide alone, which refuses indexed meshes.
TEST(SubdivideOp, UnindexesFirst) {
    SceneScope scene;
    test::addCube(scene.table);
    MeshNode& node = test::meshAt(scene.table, 0);
    index(node);
    ASSERT_EQ(node.vertexCount, 8);
    modifier<SubdivideOp>({1})->execute(0);
    EXPECT_EQ(node.vertexCount, 144);
    EXPECT_EQ(node.indexCount, 0);
}

// FlipOp swaps corners 0 and 2 of each triangle and negates every normal, so applying it twice
// restores the mesh.
TEST(FlipOp, TwiceRestores) {
    SceneScope scene;
    test::addCube(scene.table);
    const auto before = test::meshAt(scene.table, 0).vertices;
    auto flip = modifier<FlipOp>({});
    flip->execute(0);
    // Triangle 0, (-1, 1, 1), (1, 1, 1), (1, 1, -1) facing +y, now runs the other way round and faces -y.
    const MeshNode& node = test::meshAt(scene.table, 0);
    EXPECT_EQ(node.vertices[0], (MeshVertex{1, 1, -1, 0, -1, 0, 0, 0}));
    EXPECT_EQ(node.vertices[1], (MeshVertex{1, 1, 1, 0, -1, 0, 0, 0}));
    EXPECT_EQ(node.vertices[2], (MeshVertex{-1, 1, 1, 0, -1, 0, 0, 0}));
    flip->execute(0);
    EXPECT_EQ(test::meshAt(scene.table, 0).vertices, before);
}

// Scalar track 1 sets the distance and track 2 the spacing. Here 0.05 gives a spacing below one,
// so the indexed form (8 vertices, 36 indices) is left in place and no corner moves.
TEST(SpikesOp, SpacingBelowOneLeavesTheMeshIndexedAndUnmoved) {
    SceneScope scene;
    test::addCube(scene.table);
    auto spikes = modifier<SpikesOp>({});
    test::setScalarTrack(*spikes, 1, 0.5f);
    test::setScalarTrack(*spikes, 2, 0.05f);
    spikes->execute(0);
    const MeshNode& node = test::meshAt(scene.table, 0);
    EXPECT_EQ(node.vertexCount, 8);
    EXPECT_EQ(node.indexCount, 36);
    // Each cube corner has |x| + |y| + |z| = 3, so any moved corner would fail this.
    for (const MeshVertex& v : node.vertices)
        EXPECT_EQ(std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z), 3.0f);  // still the cube's corners
}

// Spacing 1 moves every distinct vertex 0.25 along its normal, then the mesh comes back unindexed
// at 36 corners.
TEST(SpikesOp, SpacingOneMovesEveryDistinctVertex) {
    SceneScope scene;
    test::addCube(scene.table);
    auto spikes = modifier<SpikesOp>({});
    test::setScalarTrack(*spikes, 1, 0.0625f);  // distance 0.25
    test::setScalarTrack(*spikes, 2, 0.1f);     // spacing 1
    spikes->execute(0);
    const MeshNode& node = test::meshAt(scene.table, 0);
    ASSERT_EQ(node.vertexCount, 36);
    EXPECT_EQ(node.indexCount, 0);
    for (const MeshVertex& v : node.vertices) {
        // Every corner moved 0.25 out along the unit face axis index gave it.
        float a[3] = {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
        // A moved corner has two coordinates at magnitude 1 and one at 1.25.
        std::sort(a, a + 3);
        EXPECT_EQ(a[0], 1.0f);
        EXPECT_EQ(a[1], 1.0f);
        EXPECT_EQ(a[2], 1.25f);
    }
}

// The subdivided cube indexes to 26 distinct positions, and spacing 10 picks 0, 10 and 20. The
// reference is built and indexed the same way so that its vertices 0, 10 and 20 give the positions
// and normals to expect, moved by distance 1.
TEST(SpikesOp, MovesEveryTenthDistinctVertex) {
    SceneScope scene;
    auto* node = new MeshNode;
    scene.table.add(node);
    buildCube(*node);
    subdivide(*node);  // 26 distinct positions: 0, 10 and 20 become spikes
    MeshNode reference;
    makeCube(reference, 1);
    index(reference);
    auto spikes = modifier<SpikesOp>({});
    test::setScalarTrack(*spikes, 1, 0.25f);  // distance 1
    test::setScalarTrack(*spikes, 2, 1.0f);   // spacing 10
    spikes->execute(0);
    EXPECT_EQ(node->vertexCount, 144);
    EXPECT_EQ(node->indexCount, 0);
    std::vector<test::Position> moved;
    for (const MeshVertex& v : node->vertices) {
        const float r = std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z)));
        // Unmoved corners stay on the cube surface, where the largest coordinate magnitude is 1.
        // Only moved ones exceed it, and duplicates of a position are counted once.
        if (r > 1.0001f && std::find(moved.begin(), moved.end(), test::positionOf(v)) == moved.end())
            moved.push_back(test::positionOf(v));
    }
    ASSERT_EQ(moved.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const MeshVertex& base = reference.vertices[10 * k];
        // Distance 1 means the expected spike is position plus normal.
        const test::Position expected{base.x + base.nx, base.y + base.ny, base.z + base.nz};
        EXPECT_NE(std::find(moved.begin(), moved.end(), expected), moved.end()) << "distinct vertex " << 10 * k;
    }
}

// Mode 1 with scale bytes 32 and offset bytes 128 is the neutral mapping. Every triangle gets (0,
// 0), (1, 0), (1, 1) on its three corners.
TEST(MapTexCoordsOp, PerTriangleMode) {
    SceneScope scene;
    test::addCube(scene.table);
    modifier<MapTexCoordsOp>({1, 32, 32, 128, 128})->execute(0);
    const MeshNode& node = test::meshAt(scene.table, 0);
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(node.vertices[3 * k].u, 0);
        EXPECT_EQ(node.vertices[3 * k].v, 0);
        EXPECT_EQ(node.vertices[3 * k + 1].u, 1);
        EXPECT_EQ(node.vertices[3 * k + 1].v, 0);
        EXPECT_EQ(node.vertices[3 * k + 2].u, 1);
        EXPECT_EQ(node.vertices[3 * k + 2].v, 1);
    }
}

// Each case sets all three corners of one triangle to the same vertex and reads corner 0. Mode 2
// picks the axis of the largest normal component, ties going to the lower axis, and maps the other
// two coordinates scaled by 0.1. Mode 3's v of 0.5 is 0.1 x z with z = 5.
TEST(MapTexCoordsOp, ModesOnOneCorner) {
    const float pi = 3.14159265f;
    struct Case {
        int mode;
        MeshVertex corner;
        float u, v;
    } cases[] = {
        {0, {0, 2, 0, 0, 1, 0, 0, 0}, 1.0f, 0.0f},           // top of the sphere
        {0, {0, -2, 0, 0, 1, 0, 0, 0}, 0.0f, 0.0f},          // bottom
        {0, {1, 0, 0, 0, 1, 0, 0, 0}, 0.5f, 0.25f},          // on the equator, a quarter round
        {2, {2, 3, 4, 1, -1, 0.5f, 0, 0}, 0.4f, 0.3f},       // tie x/y goes to x: (0.1 z, 0.1 y)
        {2, {2, 3, 4, 0.2f, -1, 1, 0, 0}, 0.2f, 0.4f},       // tie y/z goes to y: (0.1 x, 0.1 z)
        {2, {2, 3, 4, 0, 0, 1, 0, 0}, 0.2f, 0.3f},           // z: (0.1 x, 0.1 y)
        {3, {0, 1, 5, 0, 0, 0, 0, 0}, pi / 2, 0.5f},         // angle around z, not normalised
        {7, {0, 1, 5, 0, 0, 0, 0.125f, 0.625f}, 0.125f, 0.625f},  // no such mode: unchanged
    };
    for (const Case& c : cases) {
        SceneScope scene;
        auto* node = new MeshNode(1);
        scene.table.add(node);
        for (MeshVertex& v : node->vertices) v = c.corner;
        // Scale bytes 32 and offsets 128 keep the mode's raw result.
        modifier<MapTexCoordsOp>({static_cast<std::uint8_t>(c.mode), 32, 32, 128, 128})->execute(0);
        EXPECT_NEAR(node->vertices[0].u, c.u, 1e-6f) << "mode " << c.mode;
        EXPECT_NEAR(node->vertices[0].v, c.v, 1e-6f) << "mode " << c.mode;
    }
}

TEST(MapTexCoordsOp, ScaleAndOffset) {
    SceneScope scene;
    test::addCube(scene.table);
    // Scale is byte / 32 and offset (byte - 128) / 128. The offset is added before scaling.
    modifier<MapTexCoordsOp>({1, 64, 16, 192, 64})->execute(0);  // su 2, sv 0.5, ou 0.5, ov -0.5
    const MeshNode& node = test::meshAt(scene.table, 0);
    EXPECT_EQ(node.vertices[2].u, 3.0f);   // (1 + 0.5) x 2
    EXPECT_EQ(node.vertices[2].v, 0.25f);  // (1 - 0.5) x 0.5
}

// correctSphericalSeam works on three coordinates in place. Values more than 0.5 apart are shifted
// by 1 as shown; a gap of exactly 0.5 is left as it is.
TEST(MapTexCoordsOp, SphericalSeamCorrection) {
    struct Case {
        float in[3], out[3];
    } cases[] = {
        {{0.45f, -0.45f, 0.40f}, {0.45f, 0.55f, 0.40f}},   // step 1 only
        {{-0.45f, 0.45f, -0.40f}, {0.55f, 0.45f, 0.60f}},  // steps 3 and 4
        {{0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f}},           // no seam
        {{0.0f, 0.5f, 0.0f}, {0.0f, 0.5f, 0.0f}},           // exactly 0.5 is not beyond
    };
    for (const Case& c : cases) {
        float v0 = c.in[0], v1 = c.in[1], v2 = c.in[2];
        correctSphericalSeam(v0, v1, v2);
        EXPECT_FLOAT_EQ(v0, c.out[0]);
        EXPECT_FLOAT_EQ(v1, c.out[1]);
        EXPECT_FLOAT_EQ(v2, c.out[2]);
    }
}

// Resets the texture store on entry and exit, so pixels set by one test are not seen by the next.
// setBlue writes one byte at row x kImageSize + column of the chosen image.
class StoreScope {
public:
    StoreScope() { resetTextureStore(); }
    ~StoreScope() { resetTextureStore(); }
    void setBlue(int image, int row, int column, std::uint8_t value) {
        textureStore().images[image].pixels[row * kImageSize + column] = value;
    }
};

// Strength byte 127 displaces nothing. The zeroed normals are still recomputed flat, and the first
// debug line names the lookup mode.
TEST(DisplaceOp, NeutralStrengthOnlyRecomputesFlatNormals) {
    SceneScope scene;
    StoreScope store;
    store.setBlue(0, 0, 0, 255);
    test::addCube(scene.table);
    MeshNode& node = test::meshAt(scene.table, 0);
    const auto cube = node.vertices;
    for (MeshVertex& v : node.vertices) v.nx = v.ny = v.nz = 0;
    test::DebugCapture trace;
    modifier<DisplaceOp>({127, 0, 0})->execute(0);
    EXPECT_EQ(node.vertices, cube);
    ASSERT_FALSE(trace.lines.empty());
    EXPECT_EQ(trace.lines[0], "type = 0\n");
}

// Strength 254 scales the stored byte by 0.1, so 20 becomes 2.0, 30 becomes 3.0 and 5 becomes 0.5.
// Mode 5 moves nothing but still traces its type.
TEST(DisplaceOp, HeightFromTheBlueChannel) {
    struct Case {
        std::uint8_t image, mode;
        float dz;
    } cases[] = {
        {0, 1, 2.0f},   // (u, v) = (0.25, 0.5): column 63, row 127 holds 20; strength 0.1
        {12, 1, 3.0f},  // image 12 is kept image 2 (30 there)
        {0, 0, 0.5f},   // normal (0, 0, 1): column 0, row 0 holds 5
        {0, 5, 0.0f},   // no such lookup: nothing moves
    };
    for (const Case& c : cases) {
        SceneScope scene;
        StoreScope store;
        store.setBlue(0, 127, 63, 20);
        store.setBlue(2, 127, 63, 30);
        store.setBlue(0, 0, 0, 5);
        auto* node = new MeshNode(1);
        scene.table.add(node);
        // All three corners share texture coordinates (0.25, 0.5) and have zeroed normals, so
        // every corner samples the same pixel.
        node->vertices = {{0, 0, 0, 0, 0, 0, 0.25f, 0.5f}, {1, 0, 0, 0, 0, 0, 0.25f, 0.5f},
                          {0, 1, 0, 0, 0, 0, 0.25f, 0.5f}};
        test::DebugCapture trace;
        modifier<DisplaceOp>({254, c.image, c.mode})->execute(0);
        for (const MeshVertex& v : node->vertices) {
            EXPECT_NEAR(v.z, c.dz, 1e-5f) << "image " << int(c.image) << " mode " << int(c.mode);
            // All corners rise by the same amount, so the triangle stays parallel to z = 0 and the
            // recomputed flat normal is +z in every mode.
            EXPECT_EQ(v.nz, 1.0f);
        }
        EXPECT_EQ(trace.lines[0], "type = " + std::to_string(c.mode) + "\n");
    }
}

// Every modifier is aimed in turn at slot 0 (a camera), slot 1 (empty) and slot 255. None may
// touch the cube in slot 2, fill slot 1 or change the camera's matrix.
TEST(Modifiers, EmptyOrNonMeshSlotsDoNothing) {
    std::vector<std::unique_ptr<Operator>> ops;
    ops.push_back(makeOp<SubdivideOp>());
    ops.push_back(makeOp<MapTexCoordsOp>());
    ops.push_back(makeOp<FlipOp>());
    ops.push_back(makeOp<DisplaceOp>());
    ops.push_back(makeOp<WeldOp>());
    ops.push_back(makeOp<InflateOp>());
    ops.push_back(makeOp<NormalsOp>());
    ops.push_back(makeOp<SpikesOp>());
    ops.push_back(makeOp<BendOp>());
    ops.push_back(makeOp<TwistOp>());
    ops.push_back(makeOp<SquashOp>());
    ops.push_back(makeOp<TaperOp>());
    SceneScope scene;
    scene.table.add(new CameraNode);  // slot 0 holds no mesh; slot 1 is empty
    // Written straight into slot 2 so that slot 1 stays empty.
    scene.table.nodes[2] = new MeshNode;  // a mesh none of them aims at
    buildCube(test::meshAt(scene.table, 2));
    const auto cube = test::meshAt(scene.table, 2).vertices;
    for (std::uint8_t slot : {0, 1, 255}) {
        for (auto& op : ops) {
            setByte(*op, 0, slot);
            // Starting at 1 keeps the slot byte just written. Byte parameters get 1 and the others
            // a scalar track of 0.7.
            for (int i = 1; i < op->paramCount; ++i) {
                if (op->paramKind(i) == kByteParam)
                    setByte(*op, i, 1);
                else
                    test::setScalarTrack(*op, i, 0.7f);
            }
            op->execute(0);
        }
    }
    EXPECT_EQ(test::meshAt(scene.table, 2).vertices, cube);
    EXPECT_EQ(scene.table.node(1), nullptr);
    Matrix id;
    identity(id);
    // Compared as bytes against identity: the camera's matrix must still be identity.
    EXPECT_EQ(std::memcmp(&scene.table.node(0)->matrix, &id, sizeof id), 0);
}

}  // namespace
}  // namespace zemb
