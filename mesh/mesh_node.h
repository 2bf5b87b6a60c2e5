// MeshNode (node kind 1): one triangle-list mesh, held twice: the working copy
// (vertices, optional 16-bit indices) that every mesh operation reads and
// writes, and the device copy (vertex and index buffers) that the draw
// refreshes from it when a dirty flag says it changed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d/render_device.h"
#include "nodes/mesh_vertex.h"
#include "nodes/scene_node.h"

namespace zemb {

struct Material;  // mesh/material.h

class MeshNode final : public SceneNode {
public:
    // Identity matrix, 3 x triangleCount vertices (zeroed), no indices, no buffers.
    explicit MeshNode(int triangleCount = 12);
    // Releases the device buffers.
    ~MeshNode() override;
    int type() const override { return kMeshNodeKind; }

    // Sets the vertex count (0 counts as 1); keeps the leading vertices, zeroes
    // new ones and sets verticesDirty. The same count is a no-op.
    void resize(int n);
    // Replaces this mesh (vertices, indices, matrix) by a copy of other's and
    // sets both dirty flags; null does nothing. Material, device buffers and
    // indexBufferCount are not copied.
    void copyFrom(const MeshNode* other);
    // Drops the index array and the index buffer: back to the unindexed state
    // (vertices untouched).
    void dropIndices();

    // Fields. vertexCount == vertices.size() and indexCount == indices.size()
    // always: change them only through resize and the topology tools.
    IDirect3DVertexBuffer8* vertexBuffer = nullptr;  // created by the draw
    std::int32_t vertexBufferCapacity = 0;           // vertices vertexBuffer holds; 0 before
    IDirect3DIndexBuffer8* indexBuffer = nullptr;    // created by index()
    std::int32_t indexBufferCount = 0;               // indices indexBuffer holds; nonzero = drawn indexed
    std::uint8_t verticesDirty = 0;                  // vertices changed since the last upload
    std::uint8_t indicesDirty = 0;                   // indices changed since the last upload
    std::int32_t vertexCount = 0;                    // number of vertices
    std::vector<MeshVertex> vertices;                // the working copy
    std::int32_t indexCount = 0;                     // 0 when unindexed
    std::vector<std::int16_t> indices;               // triangle-list indices, empty when unindexed
    Material* material = nullptr;                    // not owned; set by the scene builder
};

// The MeshNode at slot of currentScene, or null when the slot is empty, out of
// range or holds another kind of node.
MeshNode* currentMeshNode(int slot);

}  // namespace zemb
