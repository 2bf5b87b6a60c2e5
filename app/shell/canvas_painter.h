// The shell's Painter on the window layer's canvas.
#pragma once

#include "app/shell/painter.h"
#include "platform/canvas/canvas.h"

namespace zemb {

class CanvasPainter final : public Painter {
public:
    explicit CanvasPainter(Canvas& canvas) : canvas_(canvas) {}
    // Back to the defaults of a fresh device context: white brush, black text, opaque.
    void reset();

    void FillRect(const RECT& rect, Rgb brush) override;
    void SelectObject(Rgb brush) override { brush_ = brush; }
    void RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) override;
    void DrawIcon(int x, int y, const Icon& icon) override;
    void SetBkMode(int mode) override { bkMode_ = mode; }
    void SetTextColor(Rgb color) override { textColor_ = color; }
    void TextOutA(int x, int y, const char* text) override;
    void GetTextExtent(const char* text, int& width, int& height) override;

private:
    Canvas& canvas_;
    Rgb brush_{255, 255, 255};  // the default brush is white
    Rgb textColor_{0, 0, 0};
    int bkMode_ = kBkOpaque;
};

}  // namespace zemb
