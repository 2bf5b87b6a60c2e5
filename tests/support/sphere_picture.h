// A white sphere in front of the camera with the demo's projection, and the
// bounds of what it lights in a picture: the tests of the picture's shape.
#pragma once

#include <cstdint>

#include "platform/d3d/render_device.h"

namespace zemb::test {

// Sets the demo's projection for a mode of modeWidth x modeHeight, a camera
// at the origin looking along +z, no lighting, and draws an unlit white
// sphere of `radius` at distance `distance` (between Clear/BeginScene and
// EndScene/Present, which the caller makes). Returns false when a call fails.
bool drawWhiteSphere(RenderDevice& device, int modeWidth, int modeHeight, float distance, float radius,
                     float offsetX = 0.0f);

// The smallest rectangle holding every pixel whose red channel exceeds
// `threshold`, in an RGBA picture of width x height (row 0 at the top).
struct LitBounds {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; right < left when nothing is lit
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};
LitBounds litBounds(const std::uint8_t* rgba, int width, int height, int threshold = 128);

}  // namespace zemb::test
