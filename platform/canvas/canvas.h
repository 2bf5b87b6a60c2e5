// A tiny 2D layer for the loading screen and the set-up dialog: an image of
// 0xAARRGGBB pixels (row 0 at the top) with the GDI-shaped drawing operations
// they need. A window shows it with presentCanvas (window.h).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/d3d/d3d8_types.h"

namespace zemb {

// An opaque colour as 0xFFRRGGBB.
constexpr std::uint32_t canvasColour(int r, int g, int b) {
    return 0xFF000000u | std::uint32_t(r & 0xFF) << 16 | std::uint32_t(g & 0xFF) << 8 | std::uint32_t(b & 0xFF);
}

class Canvas {
public:
    static constexpr int kIconSize = 32;
    static constexpr int kDefaultTextHeight = 16;  // cell height of the default font, as GDI's system font

    Canvas() = default;
    Canvas(int width, int height, std::uint32_t fill = 0xFF000000u);
    // New size; every pixel becomes `fill`. Removes the clip.
    void reset(int width, int height, std::uint32_t fill = 0xFF000000u);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::uint32_t* pixels() const { return pixels_.data(); }
    // The pixel at (x, y); 0 outside the image.
    std::uint32_t pixel(int x, int y) const;

    // Limits drawing to `rect` (right and bottom exclusive), within the image.
    void setClip(const RECT& rect);
    void resetClip();

    // Fills `rect` (right and bottom exclusive), as GDI's FillRect.
    void fillRect(const RECT& rect, std::uint32_t colour);
    // A one-pixel outline just inside `rect`, as GDI's FrameRect.
    void frameRect(const RECT& rect, std::uint32_t colour);
    // GDI's RoundRect: the figure covers left..right-1 and top..bottom-1, its
    // corners are quarter ellipses of ellipseWidth x ellipseHeight; the inside
    // is filled with `brush` and the border drawn with a one-pixel `pen`.
    void roundRect(const RECT& rect, int ellipseWidth, int ellipseHeight, std::uint32_t brush, std::uint32_t pen);
    // A 32 x 32 icon of 0xAARRGGBB pixels with its top-left corner at (x, y),
    // blended by its alpha.
    void drawIcon(int x, int y, const std::uint32_t* argb);
    // One line of antialiased text with the top-left corner of its cell at
    // (x, y); the pixels between the glyphs stay (GDI's TRANSPARENT mode).
    // Returns the advance width; 0 when no font face is available.
    int drawText(int x, int y, std::string_view text, std::uint32_t colour, int cellHeight = kDefaultTextHeight);
    // Width and height of `text` as drawText lays it out.
    static void textExtent(std::string_view text, int* width, int* height, int cellHeight = kDefaultTextHeight);

private:
    // Pixel span [x0, x1) of row y of a rounded rectangle; empty when x0 >= x1.
    struct Span {
        int x0, x1;
    };
    void blend(int x, int y, std::uint32_t colour, int alpha);
    bool inClip(int x, int y) const { return x >= clip_.left && x < clip_.right && y >= clip_.top && y < clip_.bottom; }

    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
    RECT clip_{0, 0, 0, 0};
};

}  // namespace zemb
