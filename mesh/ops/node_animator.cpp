#include "mesh/ops/mesh_op_support.h"
#include "ops/operator_classes.h"
#include "nodes/scene_table.h"

namespace zemb {

// Sets a node's world matrix from translation, rotation and scale tracks,
// optionally followed by a parent's current matrix. An empty node slot does
// nothing; an empty parent slot counts as no parent.
void NodeAnimatorOp::execute(float t) {
    SceneNode* node = currentSceneNode(paramByte(0));
    if (!node) return;
    const Vec3 p = trackVector(1, t), r = trackVector(2, t), s = trackVector(3, t);
    Matrix& m = node->matrix;
    rotation(m, r.x, r.y, r.z);
    scaleAxes(m, s.x, s.y, s.z);
    m._41 = p.x;
    m._42 = p.y;
    m._43 = p.z;
    if (paramByte(4) == 255) return;
    if (SceneNode* parent = currentSceneNode(paramByte(4)))
        multiply(m, m, parent->matrix);  // own transform first, then the parent's
}

}  // namespace zemb
