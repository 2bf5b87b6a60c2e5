// The GDI-shaped 2D drawing calls of the loading screen and the set-up dialog.
// The real painter draws through the window layer; tests record the calls.
#pragma once

#include <array>
#include <cstdint>

#include "platform/d3d/d3d8_types.h"

namespace zemb {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// A 32 x 32 icon, pixels row by row as 0xAARRGGBB.
struct Icon {
    static constexpr int kSize = 32;
    std::array<std::uint32_t, kSize * kSize> pixels{};
};

// Background modes of text output (GDI's TRANSPARENT and OPAQUE values).
constexpr int kBkTransparent = 1;
constexpr int kBkOpaque = 2;

// The stock light-grey brush.
constexpr Rgb kLightGrayBrush{192, 192, 192};

class Painter {
public:
    virtual ~Painter() = default;
    // Fills right/bottom-exclusive `rect` with a solid colour.
    virtual void FillRect(const RECT& rect, Rgb brush) = 0;
    // Makes `brush` the fill of later RoundRect calls (GDI's SelectObject of a brush).
    virtual void SelectObject(Rgb brush) = 0;
    // Rounded rectangle, filled with the selected brush and outlined by a black 1-pixel pen;
    // the corners are quarter ellipses of `ellipseWidth` x `ellipseHeight`.
    virtual void RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) = 0;
    // Draws an icon with its top-left corner at (x, y).
    virtual void DrawIcon(int x, int y, const Icon& icon) = 0;
    // kBkTransparent: text leaves the pixels between glyphs alone; kBkOpaque: fills them white.
    virtual void SetBkMode(int mode) = 0;
    // Colour of later text (black at first).
    virtual void SetTextColor(Rgb color) = 0;
    // Text in the default font with its top-left corner at (x, y).
    virtual void TextOutA(int x, int y, const char* text) = 0;
    // Width and height of `text` in the default font (GetTextExtentPoint32A).
    virtual void GetTextExtent(const char* text, int& width, int& height) = 0;
};

}  // namespace zemb
