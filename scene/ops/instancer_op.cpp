#include "ops/operator_classes.h"
#include "ops/track.h"
#include "platform/random/random.h"
#include "nodes/instance_node.h"
#include "scene/ops/scene_object_node.h"
#include "scene/scene_builder.h"

namespace zemb {

namespace {

// The layout parameters in the units the layout uses.
struct Layout {
    Vec3 translation;  // extents, byte x 0.5
    Vec3 rotation;     // extents in radians, byte x 0.5
    float scaleSpread;  // byte / 256
    float randomness;   // byte / 255
};

Layout layoutOf(const Operator& op) {
    auto half = [&](int i) { return op.paramByte(i) * 0.5f; };
    return Layout{{half(3), half(4), half(5)},
                  {half(6), half(7), half(8)},
                  op.paramByte(9) / 256.0f,
                  op.paramByte(10) * kByteToUnit};
}

// Regular progression along the extents. Instance 0 gets scale 1: the
// progression's count / i has no value there.
void regularInstance(const Layout& l, int i, int count, Vec3& angles, Vec3& move, float& scale) {
    const float turn = static_cast<float>(i) * 0.01f;
    const float step = static_cast<float>(i) * 0.1f;
    angles = {l.rotation.x * turn, l.rotation.y * turn, l.rotation.z * turn};
    move = {l.translation.x * step, l.translation.y * step, l.translation.z * step};
    scale = i == 0 ? 1.0f : static_cast<float>(count) / static_cast<float>(i);
}

// Random layout: seven draws, in the order angle z, y, x, translation x, y, z, scale.
void randomInstance(const Layout& l, Vec3& angles, Vec3& move, float& scale) {
    const float r = l.randomness;
    const float q = 1.0f - r;
    auto factor = [&] { return q - randomSigned() * r; };
    angles.z = factor() * l.rotation.z;
    angles.y = factor() * l.rotation.y;
    angles.x = factor() * l.rotation.x;
    move.x = factor() * l.translation.x;
    move.y = factor() * l.translation.y;
    move.z = factor() * l.translation.z;
    scale = 1.0f + randomSigned() * l.scaleSpread;
}

}  // namespace

void InstancerOp::execute(float) {
    InstanceNode* node = sceneObjectNode<InstanceNode, kInstanceNodeKind>(resultHandle);
    if (!node) return;
    node->meshNode = paramByte(0);
    node->instanceCount = paramByte(1);
    srand(paramByte(2));
    const Layout layout = layoutOf(*this);
    for (int i = 0; i < node->instanceCount; ++i) {
        Vec3 angles{}, move{};
        float scale = 1.0f;
        if (layout.randomness == 0.0f) regularInstance(layout, i, node->instanceCount, angles, move, scale);
        else randomInstance(layout, angles, move, scale);
        Matrix& m = node->instances[i];
        rotation(m, angles.x, angles.y, angles.z);
        m._41 = move.x;
        m._42 = move.y;
        m._43 = move.z;
        scaleAxes(m, scale, scale, scale);
    }
}

}  // namespace zemb
