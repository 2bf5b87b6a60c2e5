// The renderer self-test: eight small frames that exercise the device's
// conventions (clear, texturing, lighting, gamma, blending, depth and culling,
// 16-bit textures). Drawn through the RenderDevice interface only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d/frame_image.h"
#include "platform/d3d/render_device.h"

namespace zemb {

struct SelftestFrame {
    const char* name;     // "clear", "textured", ...; the file name without ".png"
    const char* summary;  // one line
    // Draws the frame (Clear to EndScene) with identity world and view, and
    // identity projection; the caller presents it. Sets every state it relies on.
    void (*draw)(RenderDevice& device);
};

// A pixel a frame must show, away from edges where no filtering or rounding
// rule decides; each channel may differ by up to kSelftestTolerance.
struct SelftestProbe {
    int x, y;
    std::uint8_t r, g, b;
};
constexpr int kSelftestTolerance = 2;

// The probes of the frame of that name (empty for an unknown name).
std::vector<SelftestProbe> selftestProbes(const std::string& name);

// The probes a presented 640 x 480 frame fails (all of them when the frame
// has another size).
std::vector<SelftestProbe> failedSelftestProbes(const std::string& name, const FrameImage& frame);

// The frames in order: clear, textured, lit, gamma, blend-add, blend-alpha, depth-cull, upload16.
const std::vector<SelftestFrame>& selftestFrames();

// The frame of that name, or null.
const SelftestFrame* findSelftestFrame(const std::string& name);

// A 32-bit pixel (alpha << 24 | red << 16 | green << 8 | blue) as A1R5G5B5: the
// top bit of alpha and the top five bits of each colour, truncated.
std::uint16_t toA1R5G5B5Pixel(std::uint32_t argb);

}  // namespace zemb
