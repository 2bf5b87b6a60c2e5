// The choice made in the set-up dialog (or by --mode), process-wide. Written on
// the main thread before the demo thread starts.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d8_types.h"

namespace zemb {

// Where the geometry detail level comes from: the adapter's capabilities, or
// the user's choice (--geometry-detail).
enum class GeometryDetail { FromAdapter, High, Low };

// A display mode given up front (--mode WxH[:bpp]): no set-up dialog.
struct ModeOption {
    int width = 640;
    int height = 480;
    int bitsPerPixel = 32;
};

struct DisplaySettings {
    std::int32_t width = 0;         // width of the chosen mode
    std::int32_t height = 0;        // height of the chosen mode
    std::int32_t bitsPerPixel = 0;  // 32, 16 or 15: selects the texture format
    std::uint8_t fullscreen = 0;    // always 1 from the dialog; 0 with --windowed
    std::uint8_t waitForRetrace = 0;
};

// The process-wide settings.
DisplaySettings& displaySettings();

// Bits per pixel of a display format the demo lists: 32, 16, 15, or 0 for any other.
int bitsPerPixelOf(D3DFORMAT format);

}  // namespace zemb
