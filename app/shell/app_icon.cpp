#include "app/shell/app_icon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zemb {

namespace {

constexpr std::uint32_t argb(int a, int r, int g, int b) {
    return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(r) << 16) |
           (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

// Inside a 30 x 30 tile with corners of radius 6, one pixel in from the edge.
bool insideTile(int x, int y) {
    const int lo = 1, hi = 30, r = 6;
    if (x < lo || x > hi || y < lo || y > hi) return false;
    const int cx = std::clamp(x, lo + r, hi - r);
    const int cy = std::clamp(y, lo + r, hi - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// The "Z": top bar, bottom bar and the diagonal joining them.
bool onLetter(int x, int y) {
    if (x < 8 || x > 23 || y < 7 || y > 24) return false;
    if (y <= 9 || y >= 22) return true;
    const int diagonalX = 23 - (y - 7) * 15 / 17;
    return std::abs(x - diagonalX) <= 1;
}

Icon makeIcon() {
    Icon icon;
    for (int y = 0; y < Icon::kSize; ++y) {
        for (int x = 0; x < Icon::kSize; ++x) {
            std::uint32_t pixel = 0;  // transparent outside the tile
            if (onLetter(x, y)) {
                pixel = argb(255, 255, 236, 160);
            } else if (insideTile(x, y)) {
                // Deep blue to violet from top-left to bottom-right.
                const int t = (x + y) * 255 / 62;
                pixel = argb(255, 40 + t / 3, 30, 140 + t / 3);
            }
            icon.pixels[static_cast<std::size_t>(y * Icon::kSize + x)] = pixel;
        }
    }
    return icon;
}

}  // namespace

const Icon& classIcon() {
    static const Icon icon = makeIcon();
    return icon;
}

}  // namespace zemb
