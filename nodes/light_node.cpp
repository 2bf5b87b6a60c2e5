#include "nodes/light_node.h"

#include "platform/d3d/render_device.h"

namespace zemb {

LightNode::LightNode() : light{} {
    light.Falloff = 1.0f;
    light.Theta = 0.9f;
    light.Phi = 2.0f;
}

void LightNode::setLight(int index) {
    light.Position = D3DVECTOR{matrix._41, matrix._42, matrix._43};
    light.Direction = D3DVECTOR{matrix._31, matrix._32, matrix._33};
    // A range of 0 would divide by zero: such a light reaches nothing anyway, so
    // it gets the finite Attenuation1 of 1 (never all attenuation terms zero).
    light.Attenuation1 = light.Range != 0.0f ? 1.0f / (light.Range * 0.1f) : 1.0f;
    RenderDevice* device = renderDevice();
    if (!device || index < 0) return;
    device->SetLight(static_cast<DWORD>(index), &light);
    device->LightEnable(static_cast<DWORD>(index), 1);
}

}  // namespace zemb
