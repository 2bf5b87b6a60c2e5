// The shell's painter on GDI: the loading screen and anything else the shell
// paints go into a window's device context with the GDI calls of the same names.
#pragma once

#include <windows.h>

#include "app/shell/painter.h"

namespace zemb {

class GdiPainter final : public Painter {
public:
    explicit GdiPainter(HDC dc) : dc_(dc) {}
    ~GdiPainter() override;
    void FillRect(const RECT& rect, Rgb brush) override;
    void SelectObject(Rgb brush) override;
    void RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) override;
    void DrawIcon(int x, int y, const Icon& icon) override;
    void SetBkMode(int mode) override;
    void SetTextColor(Rgb color) override;
    void TextOutA(int x, int y, const char* text) override;
    void GetTextExtent(const char* text, int& width, int& height) override;

private:
    HDC dc_;
    Rgb brush_{255, 255, 255};
    HICON icon_ = nullptr;
    const Icon* iconOf_ = nullptr;
};

// A 32 x 32 icon of our pixels (0xAARRGGBB), for the window class and DrawIcon.
HICON makeIcon(const Icon& icon);

}  // namespace zemb
