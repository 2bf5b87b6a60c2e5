// The mesh generators: BoxMeshOp, CylinderMeshOp, SphereMeshOp, CopyMeshOp.
// Each makes its node on the first run and rebuilds the same node afterwards.
#include <algorithm>

#include "mesh/builders.h"
#include "mesh/ops/mesh_op_support.h"
#include "mesh/topology.h"
#include "ops/operator_classes.h"

namespace zemb {

namespace {

// byte x the float 0.1, as a float.
float tenth(std::uint8_t byte) { return static_cast<float>(byte) * 0.1f; }

void subdivideLevels(MeshNode& node, int levels) {
    for (int i = 0; i < std::min(levels, 5); ++i) subdivide(node);
}

}  // namespace

void BoxMeshOp::execute(float) {
    MeshNode* node = ensureMeshNode(resultHandle);
    if (!node) return;
    buildCube(*node);
    const float sx = tenth(paramByte(0)), sy = tenth(paramByte(1)), sz = tenth(paramByte(2));
    for (MeshVertex& v : node->vertices) {
        v.x *= sx;
        v.y *= sy;
        v.z *= sz;
    }
    subdivideLevels(*node, paramByte(3));
    computeNormals(*node);
    node->verticesDirty = 1;
}

void SphereMeshOp::execute(float) {
    MeshNode* node = ensureMeshNode(resultHandle);
    if (!node) return;
    buildCube(*node);
    subdivideLevels(*node, paramByte(1));
    spherify(*node, tenth(paramByte(0)), static_cast<float>(paramByte(2)) / 128.0f);
}

void CylinderMeshOp::execute(float) {
    MeshNode* node = ensureMeshNode(resultHandle);
    if (!node) return;
    buildCylinder(*node, paramByte(0), paramByte(2), tenth(paramByte(1)), tenth(paramByte(3)), paramByte(4));
}

void CopyMeshOp::execute(float) {
    MeshNode* node = ensureMeshNode(resultHandle);
    if (!node) return;
    // An empty slot or a node of another kind gives null: nothing is copied.
    node->copyFrom(currentMeshNode(paramByte(0)));
}

}  // namespace zemb
