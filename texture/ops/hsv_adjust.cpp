// HsvAdjustOp: shifts hue, saturation and value of every pixel in place;
// alpha is unchanged. All arithmetic in single precision.
#include <cmath>

#include "ops/operator_classes.h"
#include "texture/ops/op_support.h"

namespace zemb {

namespace {

struct Hsv {
    float h, s, v;
};

Hsv toHsv(float r, float g, float b) {
    const float max = std::fmax(std::fmax(r, g), b), min = std::fmin(std::fmin(r, g), b);
    Hsv out{0.0f, 0.0f, max};
    if (max <= 0.0f) return out;
    const float delta = max - min;
    out.s = delta / max;
    if (delta == 0.0f) return out;
    float h;
    if (max == r)
        h = (g - b) / delta;
    else if (max == g)
        h = (b - r) / delta + 2.0f;
    else
        h = (r - g) / delta + 4.0f;
    h = h * 0.16666667f;
    if (h < 0.0f) h = h + 1.0f;
    out.h = h;
    return out;
}

float clampUnit(float value) { return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value; }

// Back to a pixel with the given alpha.
std::uint32_t fromHsv(Hsv c, std::uint32_t alpha) {
    const float V = c.v * 255.0f;
    const auto W = static_cast<std::uint32_t>(V);
    if (c.s <= 0.0f) return packPixel(alpha, W, W, W);
    const float h6 = c.h * 6.0f;
    // A hue that rounds up to exactly 1.0 gives sector 6: the same colour as
    // sector 0 at f = 0, so it wraps there instead of matching no sector.
    const int sector = static_cast<int>(h6) % 6;
    const float f = h6 - std::floor(h6);
    const auto p = static_cast<std::uint32_t>((1.0f - c.s) * V);
    const auto q = static_cast<std::uint32_t>((1.0f - c.s * f) * V);
    const auto t = static_cast<std::uint32_t>((1.0f - c.s * (1.0f - f)) * V);
    switch (sector) {
    case 0: return packPixel(alpha, W, t, p);
    case 1: return packPixel(alpha, q, W, p);
    case 2: return packPixel(alpha, p, W, t);
    case 3: return packPixel(alpha, p, q, W);
    case 4: return packPixel(alpha, t, p, W);
    default: return packPixel(alpha, W, p, q);
    }
}

}  // namespace

void HsvAdjustOp::execute(float) {
    ImageSlot* slot = slotParam(*this, 0);
    if (!slot) return;
    const float dh = static_cast<float>(paramByte(1)) / 128.0f - 1.0f;
    const float ds = static_cast<float>(paramByte(2)) / 128.0f - 1.0f;
    const float dv = static_cast<float>(paramByte(3)) / 128.0f - 1.0f;
    for (std::uint32_t& pixel : slot->pixels) {
        const float r = static_cast<float>((pixel >> 16) & 255) * kByteToUnit;
        const float g = static_cast<float>((pixel >> 8) & 255) * kByteToUnit;
        const float b = static_cast<float>(pixel & 255) * kByteToUnit;
        Hsv c = toHsv(r, g, b);
        c.h = c.h + dh;
        if (c.h >= 1.0f) c.h = c.h - 1.0f;
        if (c.h < 0.0f) c.h = c.h + 1.0f;
        c.s = clampUnit(c.s + ds);
        c.v = clampUnit(c.v + dv);
        pixel = fromHsv(c, pixel >> 24);
    }
}

}  // namespace zemb
