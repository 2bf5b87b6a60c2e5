// MeshNode construction, resize and copyFrom.
#include <gtest/gtest.h>

#include "mesh/topology.h"
#include "support/mesh_test_support.h"

namespace zemb {
namespace {

// A default-constructed node already holds 36 vertices but no indices, device buffers, dirty flags
// or material, and reports type 1.
TEST(MeshNode, FreshNodeHas36VerticesAndNothingElse) {
    MeshNode node;
    EXPECT_EQ(node.type(), 1);
    EXPECT_EQ(node.vertexCount, 36);
    EXPECT_EQ(node.vertices.size(), 36u);
    EXPECT_EQ(node.indexCount, 0);
    EXPECT_TRUE(node.indices.empty());
    EXPECT_EQ(node.vertexBuffer, nullptr);
    EXPECT_EQ(node.indexBuffer, nullptr);
    EXPECT_EQ(node.vertexBufferCapacity, 0);
    EXPECT_EQ(node.indexBufferCount, 0);
    EXPECT_EQ(node.verticesDirty, 0);
    EXPECT_EQ(node.indicesDirty, 0);
    EXPECT_EQ(node.material, nullptr);
}

// Each case is: starting vertex count, dirty flag before, requested count, expected count and
// expected flag. A request of 0 or less is treated as 1. Asking for the current count leaves the
// flag as it was, and any real change sets it to 1.
TEST(MeshNode, ResizeRule) {
    struct Case {
        int start;
        std::uint8_t dirtyBefore;
        int n;
        int count;
        std::uint8_t dirtyAfter;
    } cases[] = {
        {36, 0, 0, 1, 1},    // 0 counts as 1
        {3, 0, 0, 1, 1},
        {36, 0, 36, 36, 0},  // same count: nothing happens
        {36, 1, 36, 36, 1},
        {36, 0, 48, 48, 1},
        {36, 0, 6, 6, 1},
        {36, 0, -5, 1, 1},
    };
    for (const Case& c : cases) {
        // The constructor takes a triangle count, so 36 / 3 = 12 gives 36 vertices and 3 / 3 = 1
        // gives 3.
        MeshNode node(c.start / 3);
        if (c.start == 1) node.resize(1);
        node.vertices[0].x = 42;
        node.verticesDirty = c.dirtyBefore;
        node.resize(c.n);
        EXPECT_EQ(node.vertexCount, c.count) << c.start << "->" << c.n;
        EXPECT_EQ(node.vertices.size(), static_cast<std::size_t>(c.count));
        EXPECT_EQ(node.verticesDirty, c.dirtyAfter) << c.start << "->" << c.n;
        // Growing or shrinking keeps the leading vertices, so vertex 0 still has x = 42 in every
        // case.
        EXPECT_EQ(node.vertices[0].x, 42);  // leading vertices are kept
    }
}

// resize(0) is clamped to 1, which equals the current count, so this is the no-change path and the
// flag stays 0.
TEST(MeshNode, ResizeToOneWhenAlreadyOneKeepsTheFlag) {
    MeshNode node;
    node.resize(1);
    node.verticesDirty = 0;
    node.resize(0);
    EXPECT_EQ(node.vertexCount, 1);
    EXPECT_EQ(node.verticesDirty, 0);
}

// A null source is ignored: the vertices stay as they were and the dirty flag is not set.
TEST(MeshNode, CopyFromNullChangesNothing) {
    MeshNode node;
    buildCube(node);
    node.verticesDirty = 0;
    const auto before = node.vertices;
    node.copyFrom(nullptr);
    EXPECT_EQ(node.vertices, before);
    EXPECT_EQ(node.verticesDirty, 0);
}

// copy starts at 4 triangles (12 vertices). copyFrom takes the source's count, vertices and matrix
// and sets both dirty flags. The destination keeps its own material pointer, and the
// reinterpret_cast pointer is only compared, never dereferenced.
TEST(MeshNode, CopyFromCopiesMeshAndMatrixButNotMaterial) {
    MeshNode source, copy(4);
    buildCube(source);
    source.matrix._41 = 5;
    source.matrix._22 = 2;
    auto* material = reinterpret_cast<Material*>(&source);  // only compared, never used
    copy.material = material;
    copy.copyFrom(&source);
    EXPECT_EQ(copy.vertexCount, 36);
    EXPECT_EQ(copy.vertices, source.vertices);
    EXPECT_EQ(copy.verticesDirty, 1);
    EXPECT_EQ(copy.indicesDirty, 1);
    EXPECT_EQ(copy.matrix._41, 5);
    EXPECT_EQ(copy.matrix._22, 2);
    EXPECT_EQ(copy.material, material);
    EXPECT_EQ(copy.indexCount, 0);
}

// An indexed source hands over its 8 vertices and 36 indices. The copy gets no index buffer and an
// index buffer count of 0, yet unindexing it still rebuilds all 36 corners.
TEST(MeshNode, CopyOfAnIndexedMeshGetsIndicesButNoBuffer) {
    MeshNode source, copy;
    buildCube(source);
    index(source);
    copy.copyFrom(&source);
    EXPECT_EQ(copy.vertexCount, 8);
    EXPECT_EQ(copy.indexCount, 36);
    EXPECT_EQ(copy.indices, source.indices);
    EXPECT_EQ(copy.indexBufferCount, 0);
    EXPECT_EQ(copy.indexBuffer, nullptr);
    unindex(copy);  // and it unindexes soundly
    EXPECT_EQ(copy.vertexCount, 36);
}

}  // namespace
}  // namespace zemb
