// The filter and combine operators.
#include <algorithm>
#include <cmath>
#include <string>
#include <cstring>
#include <vector>

#include "texture/scratch_buffers.h"
#include "texture_test_support.h"

namespace zemb::test {
namespace {

using FilterOps = TextureTest;

std::vector<std::uint32_t> copyOf(int slot) {
    return {imageSlot(slot).pixels, imageSlot(slot).pixels + kPixelCount};
}
bool sameAs(int slot, const std::vector<std::uint32_t>& pixels) {
    return std::memcmp(imageSlot(slot).pixels, pixels.data(), kImageBytes) == 0;
}

// Copies slot `from` into slot `to`, moved right by dx and down by dy, wrapping.
void shiftSlot(int from, int to, int dx, int dy) {
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) imageSlot(to).pixels[pixelIndex(x + dx, y + dy)] = pixelAt(from, x, y);
}

// Channel byte `channel` (0 blue, 1 green, 2 red, 3 alpha) of a pixel.
int channelOf(std::uint32_t pixel, int channel) { return (pixel >> (8 * channel)) & 255; }

// Counts the pixels of `slot` that differ from `expected` (x, y, channel).
template <typename Expected>
int mismatches(int slot, Expected expected) {
    int wrong = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            for (int channel = 0; channel < 4; ++channel)
                if (channelOf(pixelAt(slot, x, y), channel) != expected(x, y, channel)) ++wrong;
    return wrong;
}

// The neighbourhood filters treat images as tiles: moving the input around the
// torus moves the output the same way.
TEST_F(FilterOps, NeighbourhoodFiltersWrapAsTiles) {
    const Bytes records[] = {record(1, {2, 0, 3}), record(6, {2, 0, 90}), record(7, {2, 0, 4}),
                             record(3, {2, 0, 0, 3, 70})};
    for (const Bytes& r : records) {
        fillNoise(0, 21);
        run(r);
        shiftSlot(2, 3, 37, 201);  // expected
        shiftSlot(0, 1, 37, 201);
        std::memcpy(imageSlot(0).pixels, imageSlot(1).pixels, kImageBytes);
        run(r);
        EXPECT_EQ(slotHash(2), slotHash(3)) << "type " << int{r[0]};
    }
}

// ---------------------------------------------------------------- BlurOp

// One pass as written: the mean of the nine wrapped neighbours, per channel.
std::vector<std::uint32_t> referenceBlur(const std::vector<std::uint32_t>& in) {
    std::vector<std::uint32_t> out(kPixelCount);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            std::uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) sum += (in[pixelIndex(x + dx, y + dy)] >> shift) & 255;
                pixel |= static_cast<std::uint32_t>(sum / 9) << shift;
            }
            out[pixelIndex(x, y)] = pixel;
        }
    return out;
}

TEST_F(FilterOps, BlurMatchesThePlainMeanAndLeavesBlueInByteMap) {
    fillNoise(1, 5);
    std::vector<std::uint32_t> expected = copyOf(1);
    for (int pass = 0; pass < 3; ++pass) expected = referenceBlur(expected);
    std::vector<std::uint32_t> beforeLast = referenceBlur(referenceBlur(copyOf(1)));
    run(record(1, {2, 1, 3}));
    EXPECT_TRUE(sameAs(2, expected));
    // The ByteMap holds the blue plane as it was before its last pass.
    for (int i = 0; i < kPixelCount; ++i) ASSERT_EQ(byteMap().values[i], beforeLast[i] & 255);
}

TEST_F(FilterOps, BlurTwoPassesInPlaceEqualTwoSinglePasses) {
    fillNoise(0, 8);
    fillNoise(1, 8);
    run(record(1, {0, 0, 2}));
    run(record(1, {1, 1, 1}));
    run(record(1, {1, 1, 1}));
    EXPECT_EQ(slotHash(0), slotHash(1));
}

TEST_F(FilterOps, BlurSpreadsOnePixelToFiveByFiveAcrossTheWrap) {
    imageSlot(0).pixels[pixelIndex(0, 0)] = 0xFFFFFFFFu;
    run(record(1, {1, 0, 2}));
    int lit = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const bool inside = (x <= 2 || x >= 254) && (y <= 2 || y >= 254);
            if (pixelAt(1, x, y) != 0) ++lit;
            ASSERT_EQ(pixelAt(1, x, y) != 0, inside) << x << "," << y;
        }
    EXPECT_EQ(lit, 25);
    EXPECT_EQ(redOf(pixelAt(1, 0, 0)), 28);  // 255 / 9 = 28, then 9 * 28 / 9
    EXPECT_EQ(redOf(pixelAt(1, 2, 2)), 3);   // 28 / 9
}

TEST_F(FilterOps, BlurZeroPassesCopies) {
    fillNoise(4, 2);
    run(record(1, {5, 4, 0}));
    EXPECT_EQ(slotHash(5), slotHash(4));
}

// ---------------------------------------------------------------- AlphaFromLumaOp

TEST_F(FilterOps, AlphaFromLumaKeepsColourAndTakesGrey) {
    fillSlot(0, packPixel(7, 10, 20, 30));
    fillSlot(1, packPixel(99, 200, 100, 1));
    run(record(2, {0, 1}));
    EXPECT_EQ(pixelAt(0, 9, 9), packPixel((1 + 100 + 200) / 3, 10, 20, 30));
    // Every pixel its own: the alpha of pixel (x, y) comes from (x, y) of the source.
    fillNoise(2, 61);
    fillNoise(3, 62);
    const std::vector<std::uint32_t> colour = copyOf(2), grey = copyOf(3);
    run(record(2, {2, 3}));
    EXPECT_EQ(mismatches(2, [&](int x, int y, int channel) {
                  const std::uint32_t g = grey[pixelIndex(x, y)];
                  if (channel == 3) return (channelOf(g, 0) + channelOf(g, 1) + channelOf(g, 2)) / 3;
                  return channelOf(colour[pixelIndex(x, y)], channel);
              }),
              0);
}

// ---------------------------------------------------------------- GradientWarpOp

TEST_F(FilterOps, GradientWarpWithNoGradientCopies) {
    fillNoise(1, 3);
    fillNoise(2, 4);
    run(record(3, {0, 1, 2, 0, 40}));  // strength 0
    EXPECT_EQ(slotHash(0), slotHash(1));
    fillSlot(3, 0x80808080u);
    run(record(3, {4, 1, 3, 200, 40}));  // flat height
    EXPECT_EQ(slotHash(4), slotHash(1));
}

TEST_F(FilterOps, GradientWarpFetchesAlongTheGradient) {
    // Height steps down by 1 to the right: gx = strength, gy = 0; angle 0 gives
    // a column offset of strength (wrapping) and no row offset.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) imageSlot(2).pixels[pixelIndex(x, y)] = packPixel(0, 0, 0, 3 * (255 - x) % 256);
    fillNoise(1, 6);
    run(record(3, {0, 1, 2, 5, 0}));
    EXPECT_EQ(pixelAt(0, 10, 10), pixelAt(1, 15, 10));
    EXPECT_EQ(pixelAt(0, 253, 7), pixelAt(1, 2, 7));
}

// GradientWarpOp as described: the height is the grey level, the gradient
// goes to the right and down neighbours, rotated by angle * pi / 128.
std::vector<std::uint32_t> referenceWarp(const std::vector<std::uint32_t>& source,
                                         const std::vector<std::uint32_t>& heights, int strength, int angleStep) {
    const auto height = [&](int x, int y) {
        const std::uint32_t p = heights[pixelIndex(x, y)];
        return static_cast<int>(((p & 255) + ((p >> 8) & 255) + ((p >> 16) & 255)) / 3);
    };
    const float angle = static_cast<float>(angleStep) * 0.024543693f;
    const float sn = static_cast<float>(std::sin(static_cast<double>(angle)));
    const float cs = static_cast<float>(std::cos(static_cast<double>(angle)));
    std::vector<std::uint32_t> out(kPixelCount);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const float gx = static_cast<float>((height(x, y) - height(x + 1, y)) * strength);
            const float gy = static_cast<float>((height(x, y) - height(x, y + 1)) * strength);
            const int down = static_cast<int>(gy * cs + gx * sn);
            const int across = static_cast<int>(gx * cs - gy * sn);
            out[pixelIndex(x, y)] = source[pixelIndex(x + across, y + down)];
        }
    return out;
}

TEST_F(FilterOps, GradientWarpMatchesTheModelForEveryParameter) {
    run(record(0, {2, 2, 7, 255, 255, 255}));  // plasma heights, grey
    fillNoise(5, 90);                           // coloured heights: the grey level counts
    struct Case {
        int heightSlot, strength, angle;
    };
    const Case cases[] = {{2, 3, 37}, {2, 1, 0}, {2, 5, 64}, {2, 2, 128}, {2, 255, 200}, {5, 1, 10}, {5, 7, 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE("height slot " + std::to_string(c.heightSlot) + " strength " + std::to_string(c.strength) +
                     " angle " + std::to_string(c.angle));
        fillNoise(1, 9);
        const std::vector<std::uint32_t> expected = referenceWarp(copyOf(1), copyOf(c.heightSlot), c.strength, c.angle);
        run(record(3, {1, 1, c.heightSlot, c.strength, c.angle}));  // in place
        EXPECT_TRUE(sameAs(1, expected));
    }
}

// A quarter turn (angle 64): the rightward gradient moves the fetch down
// instead of across.
TEST_F(FilterOps, GradientWarpQuarterTurnFetchesFromBelow) {
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) imageSlot(2).pixels[pixelIndex(x, y)] = packPixel(0, 0, 0, 3 * (255 - x) % 256);
    fillNoise(1, 6);
    run(record(3, {0, 1, 2, 5, 64}));
    EXPECT_EQ(pixelAt(0, 10, 10), pixelAt(1, 10, 15));
    EXPECT_EQ(pixelAt(0, 100, 253), pixelAt(1, 100, 2));
}

// ---------------------------------------------------------------- CombineOp

TEST_F(FilterOps, CombineModesClampPerChannel) {
    struct Case {
        int mode, a, b, result;
    };
    const Case cases[] = {
        {0, 200, 100, 255}, {0, 20, 30, 50},  {1, 50, 80, 0},    {1, 80, 50, 30}, {2, 255, 255, 254},
        {3, 200, 200, 255}, {3, 100, 50, 119}, {4, 255, 254, 254}, {5, 200, 100, 156}, {5, 255, 255, 255},
        {7, 12, 200, 12},   {255, 77, 1, 77},
    };
    for (const Case& c : cases) {
        fillSlot(1, packPixel(c.a, c.a, c.a, c.a));
        fillSlot(2, packPixel(c.b, c.b, c.b, c.b));
        run(record(5, {0, 1, 2, c.mode}));
        const std::uint32_t r = static_cast<std::uint32_t>(c.result);
        EXPECT_EQ(pixelAt(0, 3, 4), packPixel(r, r, r, r)) << "mode " << c.mode << " a " << c.a << " b " << c.b;
    }
}

TEST_F(FilterOps, CombineUnknownModeCopiesFirstAndWorksInPlace) {
    fillNoise(1, 1);
    fillNoise(2, 2);
    run(record(5, {0, 1, 2, 7}));
    EXPECT_EQ(slotHash(0), slotHash(1));
    const std::uint32_t before = pixelAt(1, 0, 0);
    run(record(5, {1, 1, 1, 2}));  // multiply with itself, in place
    const int a = redOf(before);
    EXPECT_EQ(redOf(pixelAt(1, 0, 0)), (a * a) >> 8);
}

// Every mode on two noise images: each channel of each pixel from the same
// channel of the same pixel of a and b, in that order.
TEST_F(FilterOps, CombineMatchesTheModeTablePerChannel) {
    const auto model = [](int mode, int a, int b) {
        int v = a;
        switch (mode) {
        case 0: v = a + b; break;
        case 1: v = a - b; break;
        case 2: v = a * b / 256; break;
        case 3: v = a + a * b / 256; break;
        case 4: v = (a + b) / 2; break;
        case 5: v = a * b / 128; break;
        }
        return std::clamp(v, 0, 255);
    };
    fillNoise(3, 71);
    fillNoise(4, 72);
    const std::vector<std::uint32_t> a = copyOf(3), b = copyOf(4);
    for (int mode : {0, 1, 2, 3, 4, 5, 6, 200}) {
        run(record(5, {7, 3, 4, mode}));
        EXPECT_EQ(mismatches(7, [&](int x, int y, int channel) {
                      return model(mode, channelOf(a[pixelIndex(x, y)], channel), channelOf(b[pixelIndex(x, y)], channel));
                  }),
                  0)
            << "mode " << mode;
    }
}

// ---------------------------------------------------------------- EmbossOp

TEST_F(FilterOps, EmbossFlatImageBecomesBias) {
    fillSlot(0, 0xFF336699u);
    run(record(6, {1, 0, 77}));
    for (std::uint32_t p : imageSlot(1).pixels) ASSERT_EQ(p, 0x4D4D4D4Du);
}

TEST_F(FilterOps, EmbossWeightsAndWrapping) {
    // One bright pixel at (0, 0): its neighbours see it with the weight of its
    // position relative to them (the pixel is above-left of (1, 1): +1).
    imageSlot(0).pixels[0] = packPixel(0, 0, 0, 100);
    run(record(6, {1, 0, 128}));
    EXPECT_EQ(blueOf(pixelAt(1, 1, 1)), 228);     // above-left: +1
    EXPECT_EQ(blueOf(pixelAt(1, 0, 1)), 228);     // above: +1
    EXPECT_EQ(blueOf(pixelAt(1, 255, 1)), 228);   // above-right, across the wrap: +1
    EXPECT_EQ(blueOf(pixelAt(1, 1, 0)), 28);      // left: -1
    EXPECT_EQ(blueOf(pixelAt(1, 255, 255)), 228); // below-right: +1
    EXPECT_EQ(blueOf(pixelAt(1, 0, 255)), 28);    // below: -1
    EXPECT_EQ(blueOf(pixelAt(1, 0, 0)), 128);     // no weight on the centre
}

// The weights of the eight neighbours by their offset (dx, dy) from the pixel.
int embossWeight(int dx, int dy) {
    if (dy == -1) return 1;
    if (dy == 0) return dx == 0 ? 0 : -1;
    return dx == 1 ? 1 : -1;
}

TEST_F(FilterOps, EmbossMatchesTheWeightTableForEveryBias) {
    for (int bias : {0, 40, 128, 255}) {
        fillNoise(0, 12);
        const std::vector<std::uint32_t> source = copyOf(0);
        run(record(6, {0, 0, bias}));  // in place
        EXPECT_EQ(mismatches(0, [&](int x, int y, int channel) {
                      int sum = bias;
                      for (int dy = -1; dy <= 1; ++dy)
                          for (int dx = -1; dx <= 1; ++dx)
                              sum += embossWeight(dx, dy) * channelOf(source[pixelIndex(x + dx, y + dy)], channel);
                      return std::clamp(sum, 0, 255);
                  }),
                  0)
            << "bias " << bias;
    }
}

// One pixel of 100 in blue on black: exactly its eight neighbours change,
// each by the weight that the pixel has as their neighbour; no other pixel and
// no other channel changes.
TEST_F(FilterOps, EmbossSinglePixelReachesExactlyItsEightNeighbours) {
    imageSlot(0).pixels[pixelIndex(0, 0)] = packPixel(0, 0, 0, 100);
    run(record(6, {1, 0, 128}));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // The lit pixel seen from (x, y): offset (-x, -y), wrapped to -1..1.
            const int dx = x == 255 ? 1 : -x, dy = y == 255 ? 1 : -y;
            const bool near = (x <= 1 || x == 255) && (y <= 1 || y == 255);
            const int blue = near ? 128 + 100 * embossWeight(dx, dy) : 128;
            ASSERT_EQ(pixelAt(1, x, y), packPixel(128, 128, 128, blue)) << x << "," << y;
        }
}

// ---------------------------------------------------------------- EdgeDarkenOp

TEST_F(FilterOps, EdgeDarkenFlatAndEdges) {
    fillSlot(0, 0xFF80FF01u);
    run(record(7, {1, 0, 9}));
    EXPECT_EQ(pixelAt(1, 50, 50), packPixel(254, 127, 254, 0));
    imageSlot(0).pixels[pixelIndex(5, 5)] = 0xFF80FF41u;  // blue 65 beside blue 1
    run(record(7, {1, 0, 2}));
    // Pixel (4, 5): c = 1, r = 65: m = 255 - 2 * 64 = 127; (1 * 127) >> 8 = 0.
    EXPECT_EQ(blueOf(pixelAt(1, 4, 5)), 0);
    // Pixel (5, 5): c = 65, r = d = 1: m = 255 - 2 * 128 < 0, so 0.
    EXPECT_EQ(blueOf(pixelAt(1, 5, 5)), 0);
}

// One darker pixel (blue 100 at (0, 0)) in a flat field of blue 200, red 50,
// alpha 255 and green 0: only the pixel itself and the two pixels that have it
// as their right or lower neighbour change, across the wrap; the other
// channels stay flat.
TEST_F(FilterOps, EdgeDarkenReachesOnlyTheLeftAndUpperNeighbours) {
    fillSlot(0, packPixel(255, 50, 0, 200));
    imageSlot(0).pixels[pixelIndex(0, 0)] = packPixel(255, 50, 0, 100);
    run(record(7, {1, 0, 1}));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            int blue = 200 * 255 >> 8;                                // flat: m = 255
            if (x == 0 && y == 0) blue = 100 * (255 - 200) >> 8;      // r = d = 200: m = 55
            if ((x == 255 && y == 0) || (x == 0 && y == 255)) blue = 200 * (255 - 100) >> 8;  // m = 155
            ASSERT_EQ(pixelAt(1, x, y), packPixel(254, 49, 0, blue)) << x << "," << y;
        }
}

// Strength away from its neutral value on noise, per channel, against the
// formula; 255 saturates m to 0 almost everywhere.
TEST_F(FilterOps, EdgeDarkenMatchesTheFormulaForEveryStrength) {
    run(record(0, {0, 2, 3, 255, 200, 100}));  // smooth plasma: m stays positive in places
    fillNoise(3, 13);
    for (int sourceSlot : {0, 3})
        for (int strength : {0, 1, 3, 255}) {
            const std::vector<std::uint32_t> source = copyOf(sourceSlot);
            run(record(7, {4, sourceSlot, strength}));
            EXPECT_EQ(mismatches(4, [&](int x, int y, int channel) {
                          const int c = channelOf(source[pixelIndex(x, y)], channel);
                          const int r = channelOf(source[pixelIndex(x + 1, y)], channel);
                          const int d = channelOf(source[pixelIndex(x, y + 1)], channel);
                          const int m = std::max(0, 255 - strength * (std::abs(c - r) + std::abs(c - d)));
                          return c * m / 256;
                      }),
                      0)
                << "slot " << sourceSlot << " strength " << strength;
        }
}

// ---------------------------------------------------------------- TwirlOp

TEST_F(FilterOps, TwirlWithoutTwistOrRadiusCopies) {
    fillNoise(1, 77);
    run(record(8, {0, 1, 128, 200, 0}));
    EXPECT_EQ(slotHash(0), slotHash(1));
    run(record(8, {0, 1, 20, 0, 0}));
    EXPECT_EQ(slotHash(0), slotHash(1));
}

TEST_F(FilterOps, TwirlMirrorCopiesRightHalfIntoLeftInsideRadius) {
    fillNoise(1, 78);
    run(record(8, {0, 1, 128, 100, 1}));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 128; ++x) {
            const int dx = x - 128, dy = y - 128;
            const bool inside = std::sqrt(static_cast<float>(dx * dx + dy * dy)) < 100.0f;
            ASSERT_EQ(pixelAt(0, x, y), inside ? pixelAt(1, 256 - x, y) : pixelAt(1, x, y)) << x << "," << y;
        }
}

// TwirlOp's source position for (x, y) as described, in double precision;
// `sure` is false where a coordinate sits within rounding of a truncation.
struct TwirlFetch {
    int x, y;
    bool sure;
};

TwirlFetch twirlModel(int twist, int radius, int mirror, int x, int y) {
    const double k = (twist - 128) / 2048.0;
    const int dy = y - 128;
    const int dx = mirror == 1 ? std::abs(x - 128) : x - 128;
    const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    if (std::fabs(d - radius) < 1e-4) return {x, y, false};
    if (d >= radius) return {x, y, true};
    const double a = (radius - d) * k;
    const double column = std::cos(a) * dx - std::sin(a) * dy, row = std::sin(a) * dx + std::cos(a) * dy;
    const auto nearInteger = [](double v) { return std::fabs(v - std::round(v)) < 1e-3; };
    return {(static_cast<int>(column) + 128) & 255, (static_cast<int>(row) + 128) & 255,
            !nearInteger(column) && !nearInteger(row)};
}

// Twist, radius and mirror away from their neutral values (mirror 2 is not
// "on": only exactly 1 mirrors), in place and into another slot.
TEST_F(FilterOps, TwirlMatchesTheModelForEveryParameter) {
    struct Case {
        int destination, twist, radius, mirror;
    };
    const Case cases[] = {{0, 200, 120, 0}, {1, 40, 255, 1}, {0, 255, 60, 2}, {0, 0, 181, 0}, {1, 129, 200, 0},
                          {0, 90, 100, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("twist " + std::to_string(c.twist) + " radius " + std::to_string(c.radius) + " mirror " +
                     std::to_string(c.mirror));
        fillNoise(1, 79);
        const std::vector<std::uint32_t> source = copyOf(1);
        run(record(8, {c.destination, 1, c.twist, c.radius, c.mirror}));
        int wrong = 0, unsure = 0, moved = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const TwirlFetch f = twirlModel(c.twist, c.radius, c.mirror, x, y);
                if (!f.sure) {
                    ++unsure;
                    continue;
                }
                if (f.x != x || f.y != y) ++moved;
                if (pixelAt(c.destination, x, y) != source[pixelIndex(f.x, f.y)]) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_LT(unsure, 400);
        EXPECT_GT(moved, 1000);
    }
}

// By hand: twist 128 + 64 (k = 1/32 radian per pixel) and radius 20: the
// pixel 4 right of the centre turns by (20 - 4) / 32 = 0.5 radian:
// column 4 cos 0.5 = 3.51, row 4 sin 0.5 = 1.92, so it shows (131, 129).
TEST_F(FilterOps, TwirlPixelsByHand) {
    fillNoise(1, 80);
    run(record(8, {0, 1, 192, 20, 0}));
    EXPECT_EQ(pixelAt(0, 132, 128), pixelAt(1, 131, 129));
    // 4 left: (-4 cos 0.5, -4 sin 0.5) = (-3.51, -1.92), truncated toward 0.
    EXPECT_EQ(pixelAt(0, 124, 128), pixelAt(1, 125, 127));
    EXPECT_EQ(pixelAt(0, 128, 128), pixelAt(1, 128, 128));  // the centre stays
    EXPECT_EQ(pixelAt(0, 148, 128), pixelAt(1, 148, 128));  // at the radius: unchanged
    // Mirrored: the left pixel takes the right pixel's fetch.
    run(record(8, {0, 1, 192, 20, 1}));
    EXPECT_EQ(pixelAt(0, 124, 128), pixelAt(1, 131, 129));
}

// ---------------------------------------------------------------- HsvAdjustOp

TEST_F(FilterOps, HsvNoShiftIsWithinRounding) {
    fillNoise(0, 31);
    const std::vector<std::uint32_t> before = copyOf(0);
    run(record(10, {0, 128, 128, 128}));
    for (int i = 0; i < kPixelCount; ++i) {
        const std::uint32_t a = before[i], b = imageSlot(0).pixels[i];
        ASSERT_EQ(alphaOf(a), alphaOf(b));
        for (int shift : {0, 8, 16}) {
            const int was = (a >> shift) & 255, now = (b >> shift) & 255;
            ASSERT_TRUE(now == was || now == was - 1) << i << " " << was << " -> " << now;
        }
    }
}

TEST_F(FilterOps, HsvGreyWithSaturationTakesTheHueShift) {
    fillSlot(0, packPixel(9, 128, 128, 128));
    run(record(10, {0, 192, 255, 128}));  // dh = 0.5: cyan
    const std::uint32_t p = pixelAt(0, 0, 0);
    EXPECT_EQ(alphaOf(p), 9);
    EXPECT_EQ(greenOf(p), 128);
    EXPECT_EQ(blueOf(p), 128);
    EXPECT_LE(redOf(p), 1);
}

// HsvAdjustOp on one pixel as described, in single precision.
std::uint32_t hsvModel(std::uint32_t pixel, int hueShift, int saturationShift, int valueShift) {
    const float unit = 0.003921569f;
    const float r = static_cast<float>(redOf(pixel)) * unit, g = static_cast<float>(greenOf(pixel)) * unit,
                b = static_cast<float>(blueOf(pixel)) * unit;
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
    float h = 0.0f, s = 0.0f;
    if (hi > 0.0f) {
        s = (hi - lo) / hi;
        const float delta = hi - lo;
        if (delta != 0.0f) {
            h = hi == r ? (g - b) / delta : hi == g ? (b - r) / delta + 2.0f : (r - g) / delta + 4.0f;
            h = h * 0.16666667f;
            if (h < 0.0f) h += 1.0f;
        }
    }
    // The shifts: 128 means none, 0 means -1.
    const auto shift = [](int parameter) { return static_cast<float>(parameter) / 128.0f - 1.0f; };
    h += shift(hueShift);
    if (h >= 1.0f) h -= 1.0f;
    if (h < 0.0f) h += 1.0f;
    s = std::clamp(s + shift(saturationShift), 0.0f, 1.0f);
    const float v = std::clamp(hi + shift(valueShift), 0.0f, 1.0f);
    const float V = v * 255.0f;
    const auto W = static_cast<std::uint32_t>(V);
    const std::uint32_t alpha = pixel >> 24;
    if (s <= 0.0f) return packPixel(alpha, W, W, W);
    const float h6 = h * 6.0f, f = h6 - std::floor(h6);
    const auto p = static_cast<std::uint32_t>((1.0f - s) * V);
    const auto q = static_cast<std::uint32_t>((1.0f - s * f) * V);
    const auto t = static_cast<std::uint32_t>((1.0f - s * (1.0f - f)) * V);
    const std::uint32_t rgb[6][3] = {{W, t, p}, {q, W, p}, {p, W, t}, {p, q, W}, {t, p, W}, {W, p, q}};
    const int sector = static_cast<int>(h6) % 6;
    return packPixel(alpha, rgb[sector][0], rgb[sector][1], rgb[sector][2]);
}

// Each shift away from 128 (down and up) on noise, against the model.
TEST_F(FilterOps, HsvMatchesTheModelForEveryShift) {
    struct Case {
        int hue, saturation, value;
    };
    const Case cases[] = {{40, 170, 150}, {200, 128, 128}, {128, 60, 128}, {128, 255, 128},
                          {128, 128, 30}, {128, 128, 220}, {0, 0, 0},       {255, 255, 255}};
    for (const Case& c : cases) {
        fillNoise(0, 32);
        const std::vector<std::uint32_t> before = copyOf(0);
        run(record(10, {0, c.hue, c.saturation, c.value}));
        int wrong = 0;
        for (int i = 0; i < kPixelCount; ++i)
            if (imageSlot(0).pixels[i] != hsvModel(before[i], c.hue, c.saturation, c.value)) ++wrong;
        EXPECT_EQ(wrong, 0) << c.hue << " " << c.saturation << " " << c.value;
    }
}

// By hand: pure red turned by a third (hue shift 170: dh = 0.328125) lands in
// sector 1 at f = 0.96875: (q, W, p) = (trunc(0.03125 * 255), 255, 0).
// Saturation shift 0 turns any colour grey at its value; value shift 0 makes black.
TEST_F(FilterOps, HsvPixelsByHand) {
    struct Case {
        std::uint32_t pixel;
        int hue, saturation, value;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {packPixel(77, 255, 0, 0), 170, 128, 128, packPixel(77, 7, 255, 0)},
        {packPixel(1, 64, 200, 32), 128, 0, 128, packPixel(1, 200, 200, 200)},
        {packPixel(250, 64, 200, 32), 128, 128, 0, packPixel(250, 0, 0, 0)},
        {packPixel(0, 255, 255, 255), 128, 128, 255, packPixel(0, 255, 255, 255)},
    };
    for (const Case& c : cases) {
        fillSlot(0, c.pixel);
        run(record(10, {0, c.hue, c.saturation, c.value}));
        EXPECT_EQ(pixelAt(0, 3, 3), c.expected) << std::hex << c.pixel;
    }
}

// ---------------------------------------------------------------- BrightnessOp

TEST_F(FilterOps, BrightnessFactors) {
    fillNoise(0, 40);
    const std::uint64_t before = slotHash(0);
    run(record(12, {0, 128}));
    EXPECT_EQ(slotHash(0), before);
    fillSlot(0, packPixel(100, 127, 128, 200));
    run(record(12, {0, 255}));
    EXPECT_EQ(pixelAt(0, 1, 1), packPixel(199, 253, 255, 255));
}

TEST_F(FilterOps, BrightnessScalesEveryByteForEveryFactor) {
    for (int factor : {0, 1, 64, 127, 129, 200, 255}) {
        fillNoise(29, 41);  // the last slot
        const std::vector<std::uint32_t> before = copyOf(29);
        run(record(12, {29, factor}));
        EXPECT_EQ(mismatches(29, [&](int x, int y, int channel) {
                      return std::min(255, channelOf(before[pixelIndex(x, y)], channel) * factor / 128);
                  }),
                  0)
            << "factor " << factor;
    }
}

// ---------------------------------------------------------------- TintOp

TEST_F(FilterOps, TintScalesColourAndKeepsDestinationAlpha) {
    fillSlot(1, packPixel(200, 255, 100, 51));
    run(record(14, {0, 1, 255, 128, 0}));
    EXPECT_EQ(pixelAt(0, 0, 0), packPixel(0, 255, 50, 0));  // cleared destination: alpha 0
    run(record(14, {1, 1, 128, 255, 64}));                   // in place: keeps the source alpha
    // 255 * 128/255 = 128; 100 * 1 = 100; 51 * 64/255 = 12.8.
    EXPECT_EQ(pixelAt(1, 0, 0), packPixel(200, 128, 100, 12));
}

// Each colour channel scales its own channel; the destination keeps its alpha.
TEST_F(FilterOps, TintMatchesTheFormulaOnNoise) {
    const int colours[][3] = {{17, 200, 93}, {255, 0, 128}, {1, 254, 255}};
    for (const auto& colour : colours) {
        fillNoise(3, 42);
        fillNoise(4, 43);
        const std::vector<std::uint32_t> source = copyOf(3), destination = copyOf(4);
        run(record(14, {4, 3, colour[0], colour[1], colour[2]}));
        EXPECT_EQ(mismatches(4, [&](int x, int y, int channel) {
                      const int i = pixelIndex(x, y);
                      if (channel == 3) return alphaOf(destination[i]);
                      const float scale = static_cast<float>(colour[2 - channel]) * 0.003921569f;
                      return static_cast<int>(static_cast<float>(channelOf(source[i], channel)) * scale);
                  }),
                  0)
            << colour[0] << " " << colour[1] << " " << colour[2];
    }
}

TEST_F(FilterOps, FilterWithSlotThirtyWritesNothing) {
    fillNoise(0, 50);
    const std::uint64_t before = slotHash(0);
    for (int type : {1, 2, 3, 5, 6, 7, 8, 10, 12, 14}) {
        if (type != 10 && type != 12) run(record(static_cast<std::uint8_t>(type), {0, 30, 0, 0, 0}));
        run(record(static_cast<std::uint8_t>(type), {31, 0, 0, 0, 0}));
        ASSERT_EQ(slotHash(0), before) << type;
    }
}

}  // namespace
}  // namespace zemb::test
