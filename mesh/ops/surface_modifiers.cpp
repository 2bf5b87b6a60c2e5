// Surface modifiers that are plain sequences of topology tools: SubdivideOp,
// FlipOp, NormalsOp, WeldOp, InflateOp.
#include "mesh/ops/mesh_op_support.h"
#include "mesh/topology.h"
#include "ops/operator_classes.h"

namespace zemb {

void SubdivideOp::execute(float) {
    MeshNode* node = targetMesh(*this);
    if (!node) return;
    unindex(*node);
    // No bound of its own: subdivide stops growing the mesh at its limit.
    for (int i = 0; i < paramByte(1); ++i) subdivide(*node);
}

void FlipOp::execute(float) {
    if (MeshNode* node = targetMesh(*this)) flipFaces(*node);
}

void NormalsOp::execute(float) {
    MeshNode* node = targetMesh(*this);
    if (!node) return;
    if (paramByte(1) & 1) {
        // Shared normals: every corner gets the last triangle's normal at its position.
        index(*node);
        computeNormals(*node);
        unindex(*node);
    } else {
        computeNormals(*node);
    }
}

void WeldOp::execute(float) {
    MeshNode* node = targetMesh(*this);
    if (!node) return;
    const float limit = static_cast<float>(paramByte(1) * 0.01);
    index(*node);
    weld(*node, limit);
    unindex(*node);
    computeNormals(*node);
    node->verticesDirty = 1;
}

void InflateOp::execute(float) {
    MeshNode* node = targetMesh(*this);
    if (!node) return;
    unindex(*node);
    for (int i = 0; i < paramByte(1); ++i) subdivide(*node);
    const float step = signedByteFactor(paramByte(2), 0.2);
    index(*node);
    for (int i = 0; i < paramByte(3); ++i) {
        computeNormals(*node);
        for (MeshVertex& v : node->vertices) {
            v.x += step * v.nx;
            v.y += step * v.ny;
            v.z += step * v.nz;
        }
    }
    unindex(*node);
    node->verticesDirty = 1;
}

}  // namespace zemb
