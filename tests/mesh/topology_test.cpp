// The topology tools: index, unindex, weld, computeNormals, subdivide, flipFaces.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <cstring>
#include <limits>

#include "mesh/geometry_detail.h"
#include "mesh/topology.h"
#include "support/mesh_test_support.h"
#include "platform/d3d/trace_device.h"

namespace zemb {
namespace {

using test::DebugCapture;


// The numbering by searching the distinct list from its start for every corner.
void quadraticIndex(const std::vector<MeshVertex>& corners, std::vector<MeshVertex>& distinct,
                    std::vector<int>& indices) {
    // Reference numbering: each corner takes the first earlier distinct entry with equal x, y and
    // z under float ==, or appends itself. So -0 matches 0, a NaN never matches, and each entry
    // keeps the whole vertex of the first corner at that position.
    for (const MeshVertex& v : corners) {
        int found = -1;
        for (int d = 0; d < static_cast<int>(distinct.size()) && found < 0; ++d)
            if (distinct[d].x == v.x && distinct[d].y == v.y && distinct[d].z == v.z) found = d;
        if (found < 0) {
            found = static_cast<int>(distinct.size());
            distinct.push_back(v);
        }
        indices.push_back(found);
    }
}

// The flat cube's 36 corners share 8 positions. Indexing sets the index buffer count to 36 and
// marks both vertices and indices dirty.
TEST(Index, CubeGivesEightVerticesAnd36Indices) {
    MeshNode node;
    buildCube(node);
    DebugCapture trace;
    index(node);
    EXPECT_EQ(node.vertexCount, 8);
    EXPECT_EQ(node.indexCount, 36);
    EXPECT_EQ(node.indexBufferCount, 36);
    EXPECT_EQ(node.verticesDirty, 1);
    EXPECT_EQ(node.indicesDirty, 1);
    // Consecutive triangles of a face reuse two corners, as (0, 1, 2) and (0, 2, 3) share 0 and 2.
    const std::vector<std::int16_t> first = {0, 1, 2, 0, 2, 3, 4, 5, 6, 5, 7, 6};
    EXPECT_EQ(std::vector<std::int16_t>(node.indices.begin(), node.indices.begin() + 12), first);
    ASSERT_EQ(trace.lines.size(), 3u);
    EXPECT_EQ(trace.lines[0], "[in] indexie!\n");
    // Only the prefix of this trace line is compared; the rest after "THIS = " is not checked.
    EXPECT_EQ(trace.lines[1].rfind("new Nb vertexes = 8 THIS = ", 0), 0u) << trace.lines[1];
    EXPECT_EQ(trace.lines[2], "[out] indexie!\n");
}

// Indexing with a render device creates a 16-bit, write-only, managed index buffer. Indexing again
// creates a second buffer and releases the first.
TEST(Index, CreatesTheIndexBufferOnTheDevice) {
    TraceDevice device;
    setRenderDevice(&device);
    MeshNode node;
    buildCube(node);
    index(node);
    index(node);  // again: the old buffer is released first
    setRenderDevice(nullptr);
    const auto creates = device.callsNamed("CreateIndexBuffer");
    ASSERT_EQ(creates.size(), 2u);
    // 36 indices of 2 bytes each give 72 bytes.
    EXPECT_EQ(creates[0].args[0], 72);  // 36 indices x 2 bytes
    EXPECT_EQ(creates[0].args[1], D3DUSAGE_WRITEONLY);
    EXPECT_EQ(creates[0].args[2], D3DFMT_INDEX16);
    EXPECT_EQ(creates[0].args[3], D3DPOOL_MANAGED);
    EXPECT_TRUE(device.resource(1)->released);
    EXPECT_EQ(node.indexBuffer != nullptr, true);
    node.dropIndices();
}

TEST(Index, NumberingMatchesTheSearchFromTheStart) {
    MeshNode node;
    buildCube(node);
    for (int i = 0; i < 3; ++i) subdivide(node);
    // Three subdivisions give 2304 corners; six more are appended, and vertexCount is set to
    // match.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Signed zeros match each other; a NaN position matches nothing, not even itself.
    const MeshVertex extra[] = {{0, 0, 0, 1, 0, 0, 0, 0}, {-0.0f, 0, -0.0f, 2, 0, 0, 0, 0}, {nan, 1, 1, 0, 0, 0, 0, 0},
                                {nan, 1, 1, 0, 0, 0, 0, 0}, {0, -0.0f, 0, 3, 0, 0, 0, 0}, {1, 1, 1, 4, 0, 0, 0, 0}};
    // (-0, 0, -0) and (0, -0, 0) fall on (0, 0, 0), each NaN corner stays separate, and (1, 1, 1)
    // falls on an existing cube corner.
    for (const MeshVertex& v : extra) node.vertices.push_back(v);
    node.vertexCount = static_cast<int>(node.vertices.size());
    std::vector<MeshVertex> distinct;
    std::vector<int> expected;
    quadraticIndex(node.vertices, distinct, expected);

    index(node);
    ASSERT_EQ(node.vertexCount, static_cast<int>(distinct.size()));
    EXPECT_EQ(std::vector<int>(node.indices.begin(), node.indices.end()), expected);
    // The 12 bytes are x, y and z. The byte comparison also checks NaN bits and that each entry
    // keeps the sign of zero from the first corner that created it.
    for (int i = 0; i < node.vertexCount; ++i)  // bitwise: NaNs included
        EXPECT_EQ(std::memcmp(&node.vertices[i].x, &distinct[i].x, 12), 0) << i;
}

// For levels 0 to 5, 6 x 4^n + 2 gives 8, 26, 98, 386, 1538 and 6146.
TEST(Index, SubdividedCubeMergesSharedMidpoints) {
    // 6 faces of (2^n + 1)^2 grid points share edges: 6 x 4^n + 2 distinct positions.
    const int expected[] = {8, 26, 98, 386, 1538, 6146};
    for (int levels = 0; levels <= 5; ++levels) {
        MeshNode node;
        buildCube(node);
        for (int i = 0; i < levels; ++i) subdivide(node);
        index(node);
        EXPECT_EQ(node.vertexCount, expected[levels]) << levels << " levels";
    }
}

TEST(Index, ThenUnindexRestoresEveryCornerPosition) {
    MeshNode node;
    buildCube(node);
    subdivide(node);
    // Corner 5 is not the first corner at its position, so after the round trip its u = 0.5 is
    // replaced by the first corner's value.
    node.vertices[5].u = 0.5f;  // a corner whose texture coordinates differ from its position's first corner
    const auto positions = test::positionsOf(node);
    index(node);
    unindex(node);
    EXPECT_EQ(node.vertexCount, 144);
    EXPECT_EQ(test::positionsOf(node), positions);
    EXPECT_EQ(node.indexCount, 0);
    EXPECT_TRUE(node.indices.empty());
    EXPECT_EQ(node.indexBufferCount, 0);
    // Corners that share a position share the whole vertex now.
    for (const MeshVertex& a : node.vertices)
        for (const MeshVertex& b : node.vertices)
            if (test::positionOf(a) == test::positionOf(b)) {
                ASSERT_EQ(a, b);
            }
}

// Edge cases of indexing: an empty mesh, one at the largest index that fits, and one just past it.
TEST(Index, MeshesTheIndicesCannotAddressStayUnindexed) {
    MeshNode empty(0);
    index(empty);
    EXPECT_EQ(empty.indexCount, 0);
    EXPECT_EQ(empty.vertices.size(), static_cast<std::size_t>(empty.vertexCount));

    // 32,767 distinct positions: exactly as many as signed 16-bit indices reach.
    MeshNode full;
    // 65534 corners repeat x = 0 ... 32766 twice, so the second pass finds every position in the
    // first.
    full.resize(2 * 32767);
    for (int i = 0; i < full.vertexCount; ++i) full.vertices[i] = {static_cast<float>(i % 32767), 0, 0, 0, 0, 0, 0, 0};
    index(full);
    EXPECT_EQ(full.vertexCount, 32767);
    ASSERT_EQ(full.indexCount, 2 * 32767);
    EXPECT_EQ(full.indexBufferCount, 2 * 32767);
    EXPECT_EQ(full.indices[32766], 32766);
    EXPECT_EQ(full.indices[32767], 0);  // the second round finds the first
    EXPECT_EQ(full.indices[2 * 32767 - 1], 32766);
    EXPECT_EQ(full.vertices[32766].x, 32766.0f);

    // With 32768 distinct positions the index 32767 would not fit, so the mesh keeps its unindexed
    // vertices and gets no indices or buffer.
    MeshNode large;  // 32,768 distinct positions: one more than signed 16-bit indices reach
    large.resize(32768);
    for (int i = 0; i < large.vertexCount; ++i) large.vertices[i] = {static_cast<float>(i), 0, 0, 0, 0, 0, 0, 0};
    index(large);
    EXPECT_EQ(large.vertexCount, 32768);
    EXPECT_EQ(large.indexCount, 0);
    EXPECT_EQ(large.indexBufferCount, 0);
    // Unindexing a mesh that was never indexed leaves its last vertex in place.
    unindex(large);
    EXPECT_EQ(large.vertices[32767].x, 32767.0f);
}

// On an unindexed mesh, unindex changes neither vertices nor the dirty flag and writes exactly two
// trace lines.
TEST(Unindex, UnindexedMeshOnlyWritesItsTraceLines) {
    MeshNode node;
    buildCube(node);
    node.verticesDirty = 0;
    const auto before = node.vertices;
    DebugCapture trace;
    unindex(node);
    EXPECT_EQ(node.vertices, before);
    EXPECT_EQ(node.verticesDirty, 0);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"[in] unindexie!\n", "[out] unindexie!\n"}));
}

// Corners at x = 0, 0.8 and 1.6 give three distinct vertices. Weld only rewrites indices and
// clears no flags here. With limit 1.0, corner 1 joins corner 0, and corner 2 is 1.6 from
// everything earlier, so it stays. Differences must be strictly under the limit.
TEST(Weld, InPlaceOrderDependentBoxTest) {
    struct Case {
        float limit;
        float x[3];
    } cases[] = {
        {1.0f, {0.0f, 0.0f, 1.6f}},  // 0.8 joins 0.0; 1.6 is then compared with 0.0
        {0.0f, {0.0f, 0.8f, 1.6f}},  // limit 0 welds nothing
        {0.8f, {0.0f, 0.8f, 1.6f}},  // a difference of exactly the limit is not welded
        {2.0f, {0.0f, 0.0f, 0.0f}},
    };
    DebugCapture trace;
    for (const Case& c : cases) {
        MeshNode node(1);
        for (int i = 0; i < 3; ++i) node.vertices[i] = {0.8f * static_cast<float>(i), 0, 0, 0, 0, 0, 0, 0};
        index(node);
        // Flags cleared so the test can show that weld does not set them.
        node.verticesDirty = node.indicesDirty = 0;
        weld(node, c.limit);
        EXPECT_EQ(node.verticesDirty, 0);
        EXPECT_EQ(node.indicesDirty, 0);
        unindex(node);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(node.vertices[i].x, c.x[i]) << "limit " << c.limit << " corner " << i;
    }
}

// On an unindexed mesh, weld writes only its limit to the debug trace, printed with six decimals,
// and nothing to stdout.
TEST(Weld, TracesItsLimitToTheDebugOutputNotStdout) {
    MeshNode node;
    buildCube(node);
    DebugCapture trace;
    testing::internal::CaptureStdout();
    weld(node, 1.0f);  // unindexed: traces, then stops
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"limitval= 1.000000\n"}));
}

// The pairwise loops weld stands for: corner j takes corner i's vertex, in
// place, so later comparisons see the earlier rewrites.
void pairwiseWeld(MeshNode& node, float limit) {
    // Every pair i <= j is compared through the current indices. Once j takes i's index, later
    // pairs see the rewrite. A NaN difference fails the < test, so NaN coordinates and a NaN or
    // negative limit weld nothing.
    const int n = node.indexCount;
    for (int i = 0; i < n; ++i) {
        for (int j = i; j < n; ++j) {
            const MeshVertex& a = node.vertices[static_cast<std::size_t>(node.indices[i])];
            const MeshVertex& b = node.vertices[static_cast<std::size_t>(node.indices[j])];
            if (std::fabs(a.x - b.x) < limit && std::fabs(a.y - b.y) < limit && std::fabs(a.z - b.z) < limit)
                node.indices[j] = node.indices[i];
        }
    }
}

using Next = std::function<std::uint32_t()>;
using Position = std::function<std::array<float, 3>(int, Next&)>;

// Makes `node` a mesh of `corners` corners over `distinct` vertices placed by
// `position`, the corners' vertices drawn from a generator seeded with `seed`.
void indexedMesh(MeshNode& node, int corners, int distinct, unsigned seed, const Position& position) {
    // Vertices are placed first, with every other component zeroed, and then the corners draw
    // indices in [0, distinct). Both steps use one generator, so a seed fixes the whole mesh.
    node.vertices.assign(static_cast<std::size_t>(distinct), MeshVertex{});
    node.vertexCount = distinct;
    // The seed is mixed by multiplication. Each draw is a linear congruential update, and the
    // state is returned shifted right by 8.
    std::uint32_t state = seed * 2654435761u + 1;
    Next next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int v = 0; v < distinct; ++v) {
        const std::array<float, 3> p = position(v, next);
        MeshVertex& vertex = node.vertices[static_cast<std::size_t>(v)];
        vertex = MeshVertex{};
        vertex.x = p[0], vertex.y = p[1], vertex.z = p[2];
    }
    node.indices.resize(static_cast<std::size_t>(corners));
    node.indexCount = corners;
    for (int c = 0; c < corners; ++c)
        node.indices[static_cast<std::size_t>(c)] = static_cast<std::int16_t>(next() % static_cast<std::uint32_t>(distinct));
}

// For every distribution, limit and seeds 1 to 4, weld must leave exactly the indices the pairwise
// loops leave and must not alter any vertex byte.
TEST(Weld, SameVerticesAndIndicesAsThePairwiseLoops) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto unit = [](Next& next) { return static_cast<float>(next() % 10000) / 10000.0f; };
    struct Case {
        const char* name;
        int corners, distinct;
        std::vector<float> limits;
        Position position;
    } cases[] = {
        {"random in a unit cube", 600, 300, {0.0f, 0.01f, 0.05f, 0.1f, 0.3f, 1.0f, 2.55f},
         [&](int, Next& next) { return std::array<float, 3>{unit(next), unit(next), unit(next)}; }},
        {"on a coarse lattice (ties at the limit)", 500, 200, {0.1f, 0.2f, 0.25f, 0.3f},
         [](int, Next& next) {
             // Coordinates on a 0.1 lattice make many differences land at or near the listed
             // limits.
             auto step = [&next] { return static_cast<float>(next() % 6) * 0.1f; };
             return std::array<float, 3>{step(), step(), step()};
         }},
        {"a chain 0.8 apart", 300, 100, {0.5f, 0.8f, 0.81f, 1.0f, 1.7f},
         [](int v, Next&) { return std::array<float, 3>{0.8f * static_cast<float>(v % 37), 0, 0}; }},
        {"all in one point", 200, 50, {0.01f, 1.0f}, [](int, Next&) { return std::array<float, 3>{3, 3, 3}; }},
        {"NaN, infinity and huge values", 400, 60, {0.5f, 1e30f, 3e38f, inf, nan, -1.0f, 1e-45f},
         [&](int v, Next& next) {
             // x cycles through eight special values, z changes every eight vertices, and y stays
             // random. Infinities and NaNs then meet finite and extreme values.
             const float special[] = {nan, inf, -inf, 3.4e38f, -3.4e38f, 1e-40f, 0.0f, -0.0f};
             return std::array<float, 3>{special[v % 8], unit(next), special[(v / 8) % 8]};
         }},
        {"far from the origin with a tiny limit", 400, 100, {1e-30f, 1e-6f, 1e-3f},
         [&](int, Next& next) { return std::array<float, 3>{1e20f + unit(next) * 1e14f, unit(next), -7.5f}; }},
        {"denormals", 300, 80, {1e-45f, 1e-40f, 1e-38f},
         [](int, Next& next) {
             return std::array<float, 3>{static_cast<float>(next() % 50) * 1e-42f, 0, static_cast<float>(next() % 3) * 1e-41f};
         }},
    };
    // Captures the limit lines weld traces, so they don't reach the test output.
    DebugCapture trace;
    for (const Case& c : cases) {
        for (float limit : c.limits) {
            for (unsigned seed = 1; seed <= 4; ++seed) {
                MeshNode fast(1), slow(1);
                indexedMesh(fast, c.corners, c.distinct, seed, c.position);
                indexedMesh(slow, c.corners, c.distinct, seed, c.position);
                weld(fast, limit);
                pairwiseWeld(slow, limit);
                EXPECT_EQ(fast.indices, slow.indices) << c.name << ", limit " << limit << ", seed " << seed;
                // Neither touches the vertices (compared as bytes: NaN is not equal to itself).
                ASSERT_EQ(fast.vertices.size(), slow.vertices.size());
                EXPECT_EQ(std::memcmp(fast.vertices.data(), slow.vertices.data(),
                                      fast.vertices.size() * sizeof(MeshVertex)), 0) << c.name;
            }
        }
    }
}

// Index 10 is past the ten vertices, and -1 is below them. In both cases weld leaves the index as
// it was.
TEST(Weld, IndicesOutsideTheVertexArrayLeaveTheMeshUntouched) {
    MeshNode node(1);
    indexedMesh(node, 30, 10, 1, [](int, Next&) { return std::array<float, 3>{0, 0, 0}; });
    node.indices[7] = 10;
    const auto before = node.indices;
    DebugCapture trace;
    weld(node, 1.0f);
    EXPECT_EQ(node.indices, before);
    node.indices[7] = -1;
    weld(node, 1.0f);
    EXPECT_EQ(node.indices[7], -1);
}

// Edges (2, 0, 0) and (2, 0, -2) from the first corner cross to (0, 4, 0), normalised to +y. The
// second triangle collapses to one point: its cross product is zero, so its normals become 0
// instead of keeping the 9s, and its positions stay.
TEST(ComputeNormals, FlatUnitNormalsAndZeroForDegenerateTriangles) {
    MeshNode node(2);
    node.vertices[0] = {-1, 1, 1, 0, 0, 0, 0, 0};
    node.vertices[1] = {1, 1, 1, 0, 0, 0, 0, 0};
    node.vertices[2] = {1, 1, -1, 0, 0, 0, 0, 0};
    node.vertices[3] = node.vertices[4] = node.vertices[5] = {2, 2, 2, 9, 9, 9, 0, 0};
    computeNormals(node);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(node.vertices[i].nx, 0);
        EXPECT_EQ(node.vertices[i].ny, 1);
        EXPECT_EQ(node.vertices[i].nz, 0);
    }
    for (int i = 3; i < 6; ++i) EXPECT_EQ(test::positionOf(node.vertices[i]), (test::Position{2, 2, 2}));
    for (int i = 3; i < 6; ++i) {
        EXPECT_EQ(node.vertices[i].nx, 0);
        EXPECT_EQ(node.vertices[i].ny, 0);
        EXPECT_EQ(node.vertices[i].nz, 0);
    }
    EXPECT_EQ(node.verticesDirty, 1);
}

// Cube coordinates are ±1, so a corner's position dotted with its face's axis-aligned unit normal
// is exactly 1.
TEST(ComputeNormals, CubeNormalsPointOutwards) {
    MeshNode node;
    buildCube(node);
    for (const MeshVertex& v : node.vertices) {
        const float dot = v.x * v.nx + v.y * v.ny + v.z * v.nz;
        EXPECT_FLOAT_EQ(dot, 1.0f);  // the face normal is the face's axis
    }
}

// Sets the low-detail level and restores 0 on exit, so later tests run at full detail.
class LowDetailScope {
public:
    explicit LowDetailScope(std::uint8_t value) { setLowGeometryDetail(value); }
    ~LowDetailScope() { setLowGeometryDetail(0); }
};

// Each step multiplies the corner count by 4 while the mesh is under the limit. At full detail
// 36864 is past the limit, so the sixth step does nothing. In low detail 2304 is past it, so the
// fourth does nothing.
TEST(Subdivide, SequenceFromTheCubeAndItsLimits) {
    struct Case {
        std::uint8_t lowDetail;
        std::vector<int> counts;  // after each step from 36
    } cases[] = {
        {0, {144, 576, 2304, 9216, 36864, 36864}},
        {1, {144, 576, 2304, 2304}},
    };
    for (const Case& c : cases) {
        LowDetailScope detail(c.lowDetail);
        MeshNode node;
        buildCube(node);
        for (int expected : c.counts) {
            subdivide(node);
            EXPECT_EQ(node.vertexCount, expected) << "low detail " << int(c.lowDetail);
            EXPECT_EQ(node.vertices.size(), static_cast<std::size_t>(expected));
        }
    }
}

// Subdivision happens only below 16384 corners, or at most 750 in low detail, and only then sets
// the dirty flag. An indexed mesh is refused and keeps its 8 vertices.
TEST(Subdivide, RefusesPastTheLimitAndOnIndexedMeshes) {
    struct Case {
        std::uint8_t lowDetail;
        int count;
        bool grows;
    } cases[] = {{0, 16383, true}, {0, 16384, false}, {1, 750, true}, {1, 751, false}};
    for (const Case& c : cases) {
        LowDetailScope detail(c.lowDetail);
        MeshNode node;
        node.resize(c.count);
        node.verticesDirty = 0;
        subdivide(node);
        EXPECT_EQ(node.vertexCount, c.grows ? 4 * c.count : c.count) << c.count;
        EXPECT_EQ(node.verticesDirty, c.grows ? 1 : 0);
    }
    MeshNode indexed;
    buildCube(indexed);
    index(indexed);
    subdivide(indexed);
    EXPECT_EQ(indexed.vertexCount, 8);
}

TEST(Subdivide, FourTrianglesWithAveragedComponentsAndTheSameWinding) {
    MeshNode node(1);
    node.vertices[0] = {0, 0, 0, 0, 0, 1, 0, 0};
    node.vertices[1] = {2, 0, 0, 0, 1, 0, 1, 0};
    node.vertices[2] = {0, 2, 0, 1, 0, 0, 0, 1};
    const MeshVertex a = node.vertices[0], b = node.vertices[1], c = node.vertices[2];
    subdivide(node);
    // Midpoints average every component. m0 = mid(a, b) = (1, 0, 0) with normal (0, 0.5, 0.5) and
    // uv (0.5, 0). m1 = mid(b, c) and m2 = mid(c, a).
    const MeshVertex m0{1, 0, 0, 0, 0.5f, 0.5f, 0.5f, 0}, m1{1, 1, 0, 0.5f, 0.5f, 0, 0.5f, 0.5f},
        m2{0, 1, 0, 0.5f, 0, 0.5f, 0, 0.5f};
    // Order: the triangle at a, the one at c, the centre one, then the one at b. Each keeps the
    // original winding.
    const std::vector<MeshVertex> expected = {a, m0, m2, m2, m1, c, m2, m0, m1, m0, b, m1};
    EXPECT_EQ(node.vertices, expected);
    computeNormals(node);
    for (const MeshVertex& v : node.vertices) EXPECT_EQ(v.nz, 1);  // every part still faces +z
}

// Each triangle's corners 0 and 2 swap, and every normal is negated.
TEST(FlipFaces, ReversesTrianglesAndTwiceRestores) {
    MeshNode node;
    buildCube(node);
    subdivide(node);
    const auto before = node.vertices;
    flipFaces(node);
    EXPECT_EQ(node.vertices[0].x, before[2].x);
    EXPECT_EQ(node.vertices[2].z, before[0].z);
    EXPECT_EQ(node.vertices[1].ny, -before[1].ny);
    flipFaces(node);
    EXPECT_EQ(node.vertices, before);
}

// Shrinking the default node to 4 corners leaves a fourth that belongs to no whole triangle. It
// keeps its place, but its normal is still negated (nx 1 becomes -1).
TEST(FlipFaces, LeavesAnIncompleteTriangleInPlace) {
    MeshNode node;
    node.resize(4);
    node.vertices[3] = {7, 0, 0, 1, 0, 0, 0, 0};
    flipFaces(node);
    EXPECT_EQ(node.vertices[3].x, 7);
    EXPECT_EQ(node.vertices[3].nx, -1);
}

}  // namespace
}  // namespace zemb
