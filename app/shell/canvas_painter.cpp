/*
 * Implements the shell's Painter calls on a Canvas. The brush, text colour and background mode
 * persist between calls, as in a device context, until reset restores the defaults. Colours go
 * through canvasColour before reaching the canvas.
 */
#include "app/shell/canvas_painter.h"

namespace zemb {

namespace {
std::uint32_t colour(Rgb c) { return canvasColour(c.r, c.g, c.b); }
}  // namespace

void CanvasPainter::reset() {
    brush_ = Rgb{255, 255, 255};
    textColor_ = Rgb{0, 0, 0};
    bkMode_ = kBkOpaque;
}

void CanvasPainter::FillRect(const RECT& rect, Rgb brush) { canvas_.fillRect(rect, colour(brush)); }

void CanvasPainter::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    // Fills with the selected brush and always outlines in black.
    canvas_.roundRect(RECT{left, top, right, bottom}, ellipseWidth, ellipseHeight, colour(brush_),
                      canvasColour(0, 0, 0));
}

void CanvasPainter::DrawIcon(int x, int y, const Icon& icon) { canvas_.drawIcon(x, y, icon.pixels.data()); }

void CanvasPainter::TextOutA(int x, int y, const char* text) {
    // Any other mode draws only the glyphs over what is already there.
    if (bkMode_ == kBkOpaque) {
        // The opaque mode fills the text's cell with the (white) background first.
        int w = 0, h = 0;
        Canvas::textExtent(text, &w, &h);
        // The cell is measured with the same text extent that GetTextExtent reports.
        canvas_.fillRect(RECT{x, y, x + w, y + h}, canvasColour(255, 255, 255));
    }
    canvas_.drawText(x, y, text, colour(textColor_));
}

void CanvasPainter::GetTextExtent(const char* text, int& width, int& height) {
    Canvas::textExtent(text, &width, &height);
}

}  // namespace zemb
