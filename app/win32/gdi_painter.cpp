/*
 * Implements the shell's painter on a GDI device context; each call maps to the GDI call of the
 * same name, with Rgb colours turned into COLORREFs. Brushes are made for each call and deleted
 * right after. SelectObject only remembers the colour for later RoundRect calls. An Icon is turned
 * into an HICON on its first draw and cached until a different Icon is drawn or the painter is
 * destroyed.
 */
#include "app/win32/gdi_painter.h"

#include <cstring>
#include <vector>

namespace zemb {

namespace {

COLORREF colour(Rgb c) { return RGB(c.r, c.g, c.b); }

}  // namespace

HICON makeIcon(const Icon& icon) {
    // A 32-bit bitfield bitmap with these masks stores each 0xAARRGGBB pixel as our pixels do, so
    // they are copied without conversion.
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = Icon::kSize;
    header.bV5Height = -Icon::kSize;  // top-down rows
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colourBitmap = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                            nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!colourBitmap) return nullptr;
    // Four bytes per pixel, rows from the top.
    std::memcpy(bits, icon.pixels.data(), icon.pixels.size() * 4);
    // A colour icon still needs a mask bitmap; this one has one bit per pixel.
    HBITMAP mask = CreateBitmap(Icon::kSize, Icon::kSize, 1, 1, nullptr);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = mask;
    info.hbmColor = colourBitmap;
    HICON made = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so they are deleted whether or not the icon was
    // made.
    DeleteObject(mask);
    DeleteObject(colourBitmap);
    return made;
}

GdiPainter::~GdiPainter() {
    if (icon_) DestroyIcon(icon_);
}

void GdiPainter::FillRect(const RECT& rect, Rgb brush) {
    HBRUSH solid = CreateSolidBrush(colour(brush));
    ::FillRect(dc_, &rect, solid);
    DeleteObject(solid);
}

void GdiPainter::SelectObject(Rgb brush) { brush_ = brush; }

void GdiPainter::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    // The stock light-grey brush where it is that one; the pen stays the context's default.
    const bool stock = brush_ == kLightGrayBrush;
    // A stock brush must not be deleted; only a brush made here is deleted afterwards.
    HBRUSH brush = stock ? static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)) : CreateSolidBrush(colour(brush_));
    HGDIOBJ previous = ::SelectObject(dc_, brush);
    ::RoundRect(dc_, left, top, right, bottom, ellipseWidth, ellipseHeight);
    ::SelectObject(dc_, previous);
    if (!stock) DeleteObject(brush);
}

void GdiPainter::DrawIcon(int x, int y, const Icon& icon) {
    // The cache is keyed by the Icon's address; a new HICON is made only when another Icon object
    // is drawn.
    if (iconOf_ != &icon) {
        if (icon_) DestroyIcon(icon_);
        icon_ = makeIcon(icon);
        iconOf_ = &icon;
    }
    // When makeIcon fails nothing is drawn, and the same Icon is not tried again.
    if (icon_) ::DrawIcon(dc_, x, y, icon_);
}

// Every mode other than kBkTransparent is drawn opaque.
void GdiPainter::SetBkMode(int mode) { ::SetBkMode(dc_, mode == kBkTransparent ? TRANSPARENT : OPAQUE); }

void GdiPainter::SetTextColor(Rgb color) { ::SetTextColor(dc_, colour(color)); }

// The length comes from strlen, so the text must end with a zero byte.
void GdiPainter::TextOutA(int x, int y, const char* text) { ::TextOutA(dc_, x, y, text, int(std::strlen(text))); }

void GdiPainter::GetTextExtent(const char* text, int& width, int& height) {
    SIZE size{};
    ::GetTextExtentPoint32A(dc_, text, int(std::strlen(text)), &size);
    width = int(size.cx);
    height = int(size.cy);
}

}  // namespace zemb
