// The preview's text overlay: a few lines drawn over the frame's top-left
// corner (status, reload errors). Draws through the render device inside the
// frame the driver opened and puts the fixed render states back afterwards.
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
    ~PreviewOverlay();
    // Draws `lines` (nothing when empty). The text is rasterised again only when it changes.
    void draw(RenderDevice& device, const std::vector<OverlayLine>& lines, int screenWidth, int screenHeight);

private:
    bool upload(RenderDevice& device, const std::vector<OverlayLine>& lines);

    IDirect3DTexture8* texture_ = nullptr;
    IDirect3DVertexBuffer8* quad_ = nullptr;
    std::vector<OverlayLine> shown_;
};

// The overlay's texture size.
constexpr int kOverlayWidth = 1024;
constexpr int kOverlayHeight = 128;
constexpr int kOverlayLineHeight = 20;

}  // namespace zemb
