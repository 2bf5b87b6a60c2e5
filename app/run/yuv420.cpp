#include "app/run/yuv420.h"

#include <cstring>

#include "platform/system/simd_clones.h"

namespace zemb {

namespace {

// BT.601 weights scaled to studio range (219 / 255 for Y, 224 / 255 for U and
// V) in 15-bit fractions. Y's sum to 219 / 255, so that white is Y 235, and
// U's and V's to 0, so that every grey has U = V = 128.
constexpr int kYR = 8414, kYG = 16520, kYB = 3208;
constexpr int kUR = -4857, kUG = -9535, kUB = 14392;
constexpr int kVR = 14392, kVG = -12052, kVB = -2340;

std::uint32_t pixelAt(const std::uint8_t* rgba) {
    std::uint32_t pixel;
    std::memcpy(&pixel, rgba, 4);
    return pixel;
}

// The channels of a pixel loaded as a little-endian word, r in the low byte.
int red(std::uint32_t pixel) { return int(pixel & 255); }
int green(std::uint32_t pixel) { return int((pixel >> 8) & 255); }
int blue(std::uint32_t pixel) { return int((pixel >> 16) & 255); }

std::uint8_t luma(std::uint32_t p) {
    return std::uint8_t(((kYR * red(p) + kYG * green(p) + kYB * blue(p) + (1 << 14)) >> 15) + 16);
}

// U and V from the sums of red, green and blue over four pixels.
std::uint8_t chromaU(int r, int g, int b) { return std::uint8_t(((kUR * r + kUG * g + kUB * b + (1 << 16)) >> 17) + 128); }
std::uint8_t chromaV(int r, int g, int b) { return std::uint8_t(((kVR * r + kVG * g + kVB * b + (1 << 16)) >> 17) + 128); }

// Plain loops over whole pixels, which the compiler turns into vector code
// where it inlines them into rowPair's variants. (Forced inline, they are
// not: the AVX2 variant then runs at half the speed.)
void lumaPixels(const std::uint8_t* __restrict rgba, int count, std::uint8_t* __restrict y) {
    for (int x = 0; x < count; ++x) y[x] = luma(pixelAt(rgba + 4 * x));
}

// `count` U and V samples from 2 x 2 blocks of the rows `above` and `below`,
// two pixels of a row at a time: red and blue, then green and alpha, summed
// in 16-bit lanes.
void chromaPairs(const std::uint8_t* __restrict above, const std::uint8_t* __restrict below, int count,
                 std::uint8_t* __restrict u, std::uint8_t* __restrict v) {
    constexpr std::uint64_t kLow = 0x00FF00FF00FF00FFull;
    for (int x = 0; x < count; ++x) {
        std::uint64_t a, b;
        std::memcpy(&a, above + 8 * x, 8);
        std::memcpy(&b, below + 8 * x, 8);
        const std::uint64_t redBlue = (a & kLow) + (b & kLow), greenAlpha = ((a >> 8) & kLow) + ((b >> 8) & kLow);
        const int r = int((redBlue & 0xFFFF) + ((redBlue >> 32) & 0xFFFF));
        const int bl = int(((redBlue >> 16) & 0xFFFF) + ((redBlue >> 48) & 0xFFFF));
        const int g = int((greenAlpha & 0xFFFF) + ((greenAlpha >> 32) & 0xFFFF));
        u[x] = chromaU(r, g, bl);
        v[x] = chromaV(r, g, bl);
    }
}

// Two rows of pixels into their two Y rows and one U and V row, in blocks of
// a fixed width (whole vectors, no remainder loop to weigh) while they last.
// For the last row of an odd height `below` is `above` and `yBelow` null.
ZEMB_AVX2_CLONES
void rowPair(const std::uint8_t* above, const std::uint8_t* below, int width, std::uint8_t* yAbove,
             std::uint8_t* yBelow, std::uint8_t* u, std::uint8_t* v) {
    constexpr int kBlock = 32;
    int x = 0;
    for (; x + kBlock <= width; x += kBlock) {
        lumaPixels(above + 4 * x, kBlock, yAbove + x);
        if (yBelow) lumaPixels(below + 4 * x, kBlock, yBelow + x);
        chromaPairs(above + 4 * x, below + 4 * x, kBlock / 2, u + x / 2, v + x / 2);
    }
    lumaPixels(above + 4 * x, width - x, yAbove + x);
    if (yBelow) lumaPixels(below + 4 * x, width - x, yBelow + x);
    chromaPairs(above + 4 * x, below + 4 * x, (width - x) / 2, u + x / 2, v + x / 2);
    if (width % 2) {  // the last column alone, counted twice
        const std::uint32_t a = pixelAt(above + 4 * (width - 1)), b = pixelAt(below + 4 * (width - 1));
        const int r = 2 * (red(a) + red(b)), g = 2 * (green(a) + green(b)), bl = 2 * (blue(a) + blue(b));
        u[width / 2] = chromaU(r, g, bl);
        v[width / 2] = chromaV(r, g, bl);
    }
}

}  // namespace

std::size_t yuv420Bytes(int width, int height) {
    const std::size_t chroma = std::size_t((width + 1) / 2) * std::size_t((height + 1) / 2);
    return std::size_t(width) * std::size_t(height) + 2 * chroma;
}

void rgbaToYuv420(const std::uint8_t* rgba, int width, int height, std::uint8_t* yuv) {
    const std::size_t stride = std::size_t(width) * 4;
    const std::size_t chromaWidth = std::size_t((width + 1) / 2);
    std::uint8_t* y = yuv;
    std::uint8_t* u = yuv + std::size_t(width) * std::size_t(height);
    std::uint8_t* v = u + chromaWidth * std::size_t((height + 1) / 2);
    for (int row = 0; row < height; row += 2) {
        const std::uint8_t* above = rgba + std::size_t(row) * stride;
        const bool pair = row + 1 < height;
        rowPair(above, pair ? above + stride : above, width, y, pair ? y + width : nullptr, u, v);
        y += 2 * std::size_t(width);
        u += chromaWidth;
        v += chromaWidth;
    }
}

}  // namespace zemb
