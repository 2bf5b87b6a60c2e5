#include "ops/operator_classes.h"
#include "nodes/light_node.h"
#include "scene/ops/scene_object_node.h"
#include "scene/scene_builder.h"

namespace zemb {

namespace {

// Parameter 0: 0 point, 1 spot, 2 directional; any other value keeps the type.
void setLightType(D3DLIGHT8& light, std::uint8_t type) {
    switch (type) {
    case 0: light.Type = D3DLIGHT_POINT; break;
    case 1: light.Type = D3DLIGHT_SPOT; break;
    case 2: light.Type = D3DLIGHT_DIRECTIONAL; break;
    default: break;
    }
}

// A colour triple (red, green, blue), each byte / 255, alpha 0.
D3DCOLORVALUE colourOf(const Operator& op, int param) {
    const std::uint8_t* rgb = op.paramBytes(param);
    if (!rgb || op.paramSizes[param] < 3) return D3DCOLORVALUE{0, 0, 0, 0};
    return D3DCOLORVALUE{rgb[0] * kByteToUnit, rgb[1] * kByteToUnit, rgb[2] * kByteToUnit, 0.0f};
}

}  // namespace

void LightOp::execute(float t) {
    LightNode* node = sceneObjectNode<LightNode, kLightNodeKind>(resultHandle);
    if (!node) return;
    setLightType(node->light, paramByte(0));
    node->light.Diffuse = colourOf(*this, 1);
    node->light.Specular = colourOf(*this, 2);
    node->light.Range = trackScalar(3, t);
}

}  // namespace zemb
