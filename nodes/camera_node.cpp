#include "nodes/camera_node.h"

#include "platform/d3d/render_device.h"

namespace zemb {

void CameraNode::apply() {
    RenderDevice* device = renderDevice();
    if (!device) return;
    Matrix view;
    rigidInverse(view, matrix);
    device->SetTransform(D3DTS_VIEW, &view);

    // A white head light along the view direction in light slot 0.
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = light.Specular = light.Ambient = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
    light.Direction = D3DVECTOR{matrix._31, matrix._32, matrix._33};
    device->SetLight(0, &light);
    device->LightEnable(0, 1);
}

}  // namespace zemb
