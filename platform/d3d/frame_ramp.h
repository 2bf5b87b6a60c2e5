// The gamma ramp applied to a finished frame in memory, as a display applies
// its own ramp: each channel's 8-bit level indexes that channel's 256 entries,
// and the 16-bit entry shows as the nearest 8-bit level. Backends without a
// display ramp (a window, a capture) use it so the picture looks the same.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/d3d/d3d8_types.h"
#include "platform/d3d/frame_image.h"

namespace zemb {

// Where a full-screen device puts the gamma ramp: on the display when the
// display takes it (Device, the default), or always on the frame (Frame:
// screen recorders and screenshots then see the ramped colours too).
enum class RampPlace { Device, Frame };
void setRampPlace(RampPlace place);
RampPlace rampPlace();

// Where a device whose display takes gamma ramps (exclusive full screen) puts
// the ramp. On the display, except while a top layer is shown and the frame
// can carry the ramp itself (its back buffer can be locked): then the frame
// gets the ramp and the display the identity, so the layer, blended after the
// ramp, is not tinted by the display. The display's ramp goes back when the
// layer goes. A device without a display ramp always ramps the frame.
class RampRouting {
public:
    RampRouting(bool displayTakesRamp, bool frameCanCarryRamp)
        : displayTakesRamp_(displayTakesRamp), frameCanCarryRamp_(frameCanCarryRamp) {}

    // Takes the ramp set last and whether a layer is shown; returns the ramp
    // the display must be given now, when it differs from what it holds.
    std::optional<D3DGAMMARAMP> update(const D3DGAMMARAMP& ramp, bool layerShown);
    // Whether the frame carries the ramp (as of the last update).
    bool rampOnFrame() const { return !displayTakesRamp_ || onFrame_; }
    // The display's ramp is unknown (a reset device): the next update sets it.
    void forget() { held_.reset(); }

private:
    bool displayTakesRamp_;
    bool frameCanCarryRamp_;
    bool onFrame_ = false;
    std::optional<D3DGAMMARAMP> held_;  // what the display holds, when known
};

// The ramp as three tables of 8-bit levels (red, green, blue).
struct RampTables {
    std::array<std::uint8_t, 256> red{}, green{}, blue{};
};
RampTables rampTables(const D3DGAMMARAMP& ramp);

// Applies the ramp in place to rows of 32-bit pixels stored blue, green, red,
// x (D3DFMT_X8R8G8B8 in memory); `pitch` bytes from one row to the next.
void applyRampToBgrx(std::uint8_t* pixels, int pitch, int width, int height, const RampTables& tables);

// Copies rows of blue, green, red, x pixels into `rgba` (row 0 first, 4 bytes a
// pixel, alpha 255), through the ramp when `tables` is not null.
void copyBgrxToRgba(const std::uint8_t* pixels, int pitch, int width, int height, const RampTables* tables,
                    std::uint8_t* rgba);

// Blends `layer` (its alpha, not premultiplied) over rows of blue, green,
// red, x pixels or over an RGBA frame, top-left corners together, clipped to
// the frame: out = (layer x a + frame x (255 - a)) / 255, rounded.
void blendTopLayerBgrx(std::uint8_t* pixels, int pitch, int width, int height, const TopLayer& layer);
void blendTopLayer(FrameImage& frame, const TopLayer& layer);

}  // namespace zemb
