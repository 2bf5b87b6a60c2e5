#include "mesh/mesh_node.h"

#include <cstddef>

#include "nodes/scene_table.h"

namespace zemb {

MeshNode::MeshNode(int triangleCount) {
    // The vertices start zeroed rather than undefined: every generator rebuilds them anyway.
    vertexCount = triangleCount > 0 ? 3 * triangleCount : 0;
    vertices.resize(static_cast<std::size_t>(vertexCount));
}

MeshNode::~MeshNode() {
    if (vertexBuffer) vertexBuffer->Release();
    if (indexBuffer) indexBuffer->Release();
}

void MeshNode::resize(int n) {
    if (n <= 0) n = 1;
    if (n == vertexCount) return;
    vertexCount = n;
    vertices.resize(static_cast<std::size_t>(n));
    verticesDirty = 1;
}

void MeshNode::copyFrom(const MeshNode* other) {
    if (!other || other == this) return;
    resize(other->vertexCount);
    vertices = other->vertices;
    // The copy gets the index array but no index buffer: an old buffer of this
    // node would no longer match, so it goes.
    if (indexBuffer) indexBuffer->Release();
    indexBuffer = nullptr;
    indexBufferCount = 0;
    indexCount = other->indexCount;
    indices = other->indices;
    verticesDirty = 1;
    indicesDirty = 1;
    matrix = other->matrix;
}

void MeshNode::dropIndices() {
    if (indexBuffer) indexBuffer->Release();
    indexBuffer = nullptr;
    indexBufferCount = 0;
    indices.clear();
    indices.shrink_to_fit();
    indexCount = 0;
}

MeshNode* currentMeshNode(int slot) {
    SceneNode* node = currentSceneNode(slot);
    if (!node || node->type() != kMeshNodeKind) return nullptr;
    return static_cast<MeshNode*>(node);
}

}  // namespace zemb
