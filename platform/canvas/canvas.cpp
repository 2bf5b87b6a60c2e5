/*
 * Keeps the image as one row-major vector of 0xAARRGGBB pixels plus a clip rectangle that every
 * drawing call honours. fillRect and roundRect intersect their rows with the clip themselves;
 * frameRect is four one-pixel fillRects. drawIcon and drawText write through blend, which checks
 * the clip and mixes by alpha. Text goes through rasteriseText into a coverage mask, then through
 * blend. reset always puts the clip back to the whole image, so a clip never reaches past the
 * pixels.
 */
#include "platform/canvas/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/font/text_rasteriser.h"

namespace zemb {

Canvas::Canvas(int width, int height, std::uint32_t fill) { reset(width, height, fill); }

void Canvas::reset(int width, int height, std::uint32_t fill) {
    // Negative sizes become 0: the canvas then has no pixels, and its clip is {0, 0, 0, 0}.
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(size_t(width_) * size_t(height_), fill);
    resetClip();
}

std::uint32_t Canvas::pixel(int x, int y) const {
    // Reads outside the image return 0 (transparent black) instead of indexing the vector.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

// Each edge is clamped on its own. On a 640 x 480 canvas, {-5, 10, 900, 20} becomes {0, 10, 640,
// 20}. An inverted rect stays inverted, and every loop then treats it as empty.
void Canvas::setClip(const RECT& rect) {
    // RECT's members are LONG: 32 bits, but `long` on Windows.
    clip_ = {std::clamp<LONG>(rect.left, 0, width_), std::clamp<LONG>(rect.top, 0, height_),
             std::clamp<LONG>(rect.right, 0, width_), std::clamp<LONG>(rect.bottom, 0, height_)};
}

void Canvas::resetClip() { clip_ = {0, 0, width_, height_}; }

void Canvas::fillRect(const RECT& rect, std::uint32_t colour) {
    // The rect intersected with the clip. When it is empty, the y loop does not run or the fill
    // count is clamped to 0.
    const int x0 = std::max(rect.left, clip_.left), x1 = std::min(rect.right, clip_.right);
    const int y0 = std::max(rect.top, clip_.top), y1 = std::min(rect.bottom, clip_.bottom);
    for (int y = y0; y < y1; ++y)
        std::fill_n(&pixels_[size_t(y) * size_t(width_) + size_t(x0)], std::max(0, x1 - x0), colour);
}

void Canvas::frameRect(const RECT& r, std::uint32_t colour) {
    // Empty or inverted rects draw nothing; in a one-pixel-wide rect the strips simply overlap.
    if (r.left >= r.right || r.top >= r.bottom) return;
    fillRect({r.left, r.top, r.right, r.top + 1}, colour);
    fillRect({r.left, r.bottom - 1, r.right, r.bottom}, colour);
    fillRect({r.left, r.top, r.left + 1, r.bottom}, colour);
    fillRect({r.right - 1, r.top, r.right, r.bottom}, colour);
}

void Canvas::roundRect(const RECT& r, int ellipseWidth, int ellipseHeight, std::uint32_t brush, std::uint32_t pen) {
    // The figure is the area [left, right) x [top, bottom), i.e. pixels left..right-1
    // and top..bottom-1; a pixel belongs to it when its centre lies inside the
    // rounded outline.
    const double left = r.left, right = r.right, top = r.top, bottom = r.bottom;
    if (right <= left || bottom <= top) return;
    // Radii are half the ellipse size, capped at half the figure; a negative size gives square
    // corners.
    const double rx = std::min(double(std::max(ellipseWidth, 0)), right - left) / 2.0;
    const double ry = std::min(double(std::max(ellipseHeight, 0)), bottom - top) / 2.0;
    // For r = {0,0,10,10} with a 4 x 4 ellipse (rx = ry = 2), row 0 has cy 0.5 and dy 1.5. The
    // inset is 2 - 2*sqrt(0.4375) ≈ 0.677, so the span is [ceil(0.177), floor(8.823)+1) = [1, 9).
    // Row 5 has no inset and gives [0, 10).
    auto span = [&](int y) -> Span {
        const double cy = y + 0.5;
        // Rows outside the figure are empty, so the first and last rows count as all border.
        if (cy < top || cy > bottom) return {0, 0};
        double inset = 0.0;
        const double dy = cy < top + ry ? top + ry - cy : cy > bottom - ry ? cy - (bottom - ry) : 0.0;
        if (dy > 0.0 && ry > 0.0) inset = rx - rx * std::sqrt(std::max(0.0, 1.0 - (dy / ry) * (dy / ry)));
        const int x0 = int(std::ceil(left + inset - 0.5)), x1 = int(std::floor(right - inset - 0.5)) + 1;
        return {x0, x1};
    };
    const int y0 = std::max(r.top, clip_.top), y1 = std::min(r.bottom, clip_.bottom);
    for (int y = y0; y < y1; ++y) {
        // A pixel is pen when it ends its row or sticks out past the row above or below. This
        // keeps the outline connected along the curved corners.
        const Span row = span(y), above = span(y - 1), below = span(y + 1);
        // The clip is applied after the spans are found, so the border stays on the figure's edge
        // and is not drawn at the clip's edge.
        const int x0 = std::max<LONG>(row.x0, clip_.left), x1 = std::min<LONG>(row.x1, clip_.right);
        for (int x = x0; x < x1; ++x) {
            const bool edge = x == row.x0 || x == row.x1 - 1 || x < above.x0 || x >= above.x1 || x < below.x0 ||
                              x >= below.x1;
            pixels_[size_t(y) * size_t(width_) + size_t(x)] = edge ? pen : brush;
        }
    }
}

void Canvas::blend(int x, int y, std::uint32_t colour, int alpha) {
    if (alpha <= 0 || !inClip(x, y)) return;
    std::uint32_t& target = pixels_[size_t(y) * size_t(width_) + size_t(x)];
    // Full coverage overwrites with an opaque colour; alpha 0 returned early above.
    if (alpha >= 255) {
        target = colour | 0xFF000000u;
        return;
    }
    auto mix = [&](int shift) {
        const int a = int((colour >> shift) & 0xFF), b = int((target >> shift) & 0xFF);
        // Rounded mix of one channel, for example a=255, b=0, alpha=128 gives (32640+127)/255 =
        // 128.
        return std::uint32_t((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
    };
    // The target's own alpha byte is kept; only RGB is mixed.
    target = (target & 0xFF000000u) | mix(16) | mix(8) | mix(0);
}

void Canvas::drawIcon(int x, int y, const std::uint32_t* argb) {
    if (!argb) return;
    for (int row = 0; row < kIconSize; ++row)
        for (int column = 0; column < kIconSize; ++column) {
            const std::uint32_t p = argb[row * kIconSize + column];
            // The top byte is used as the coverage, the low 24 bits as the colour.
            blend(x + column, y + row, p & 0xFFFFFFu, int(p >> 24));
        }
}

int Canvas::drawText(int x, int y, std::string_view text, std::uint32_t colour, int cellHeight) {
    if (text.empty() || cellHeight <= 0) return 0;
    const int width = textWidth(text, cellHeight);
    if (width <= 0) return 0;
    // Rasterise into a mask one cell high, then blend the mask's coverage.
    const int maskWidth = width + cellHeight;  // room for overhanging glyphs
    std::vector<std::uint8_t> mask(size_t(maskWidth) * size_t(cellHeight), 0);
    TextRun run;
    run.text = std::string(text);
    run.cellHeight = cellHeight;
    // If rasterising fails, nothing is drawn and 0 is returned.
    if (!rasteriseText(run, mask.data(), maskWidth, cellHeight)) return 0;
    for (int row = 0; row < cellHeight; ++row)
        for (int column = 0; column < maskWidth; ++column)
            blend(x + column, y + row, colour & 0xFFFFFFu, mask[size_t(row) * size_t(maskWidth) + size_t(column)]);
    // The advance is textWidth, not the wider mask.
    return width;
}

void Canvas::textExtent(std::string_view text, int* width, int* height, int cellHeight) {
    // Height is always cellHeight; width is never negative and is 0 for empty text.
    if (width) *width = text.empty() ? 0 : std::max(0, textWidth(text, cellHeight));
    if (height) *height = cellHeight;
}

}  // namespace zemb
