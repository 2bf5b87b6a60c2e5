// The render states set once, on the main thread, before the demo thread starts.
#pragma once

#include "platform/d3d/render_device.h"

namespace zemb {

// The projection: m11 = 2, m22 = 2 * width / height, m33 = m34 = 1, m43 = -1.
// Left-handed, near plane at 1, no far plane; the aspect is that of the chosen
// mode, not of the back buffer.
D3DMATRIX demoProjection(int width, int height);

// Depth test, texture stage defaults for every stage the device blends, lighting,
// a white material and the projection for the chosen mode's width and height.
void setFixedRenderStates(RenderDevice& device, const D3DCAPS8& caps, int width, int height);

}  // namespace zemb
