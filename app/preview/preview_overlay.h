// The preview's text overlay: a few lines over the frame's top-left corner
// (status, reload errors). The device lays it over each presented frame after
// the gamma ramp, so the text stays legible whatever the ramp does; one
// overlay pixel covers one frame pixel at any render size.
#pragma once

#include <string>
#include <vector>

#include "platform/d3d/render_device.h"

namespace zemb {

struct OverlayLine {
    std::string text;
    bool alert = false;  // drawn in red (a failed reload)
};

class PreviewOverlay {
public:
    // Shows `lines` from this frame on (none when empty). The text is
    // rasterised and handed to the device again only when it changes.
    void draw(RenderDevice& device, const std::vector<OverlayLine>& lines);

private:
    std::vector<OverlayLine> shown_;
    bool handedOver_ = false;
};

// The overlay's largest size: at most kOverlayHeight / kOverlayLineHeight lines.
constexpr int kOverlayWidth = 1024;
constexpr int kOverlayHeight = 128;
constexpr int kOverlayLineHeight = 20;

}  // namespace zemb
