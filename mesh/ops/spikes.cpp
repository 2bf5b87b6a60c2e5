#include "mesh/ops/mesh_op_support.h"
#include "mesh/topology.h"
#include "ops/operator_classes.h"

namespace zemb {

// Pushes every spacing-th distinct vertex out along its normal. Which vertices
// move follows from the numbering index gives (order of first appearance).
void SpikesOp::execute(float t) {
    MeshNode* node = targetMesh(*this);
    if (!node) return;
    const float distance = trackScalar(1, t) * 4.0f;
    const int spacing = truncToInt(trackScalar(2, t) * 10.0f);
    index(*node);
    if (spacing < 1) return;  // nothing moves, and the mesh stays indexed
    for (long long i = 0; i < node->vertexCount; i += spacing) {  // 64-bit: no overflow for any spacing
        MeshVertex& v = node->vertices[static_cast<std::size_t>(i)];
        v.x += distance * v.nx;
        v.y += distance * v.ny;
        v.z += distance * v.nz;
    }
    computeNormals(*node);
    unindex(*node);
    node->verticesDirty = 1;
}

}  // namespace zemb
