// The filter and combine operators.
#include <cmath>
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

TEST_F(FilterOps, GradientWarpStableHash) {
    run(record(0, {2, 2, 7, 255, 255, 255}));
    fillNoise(1, 9);
    run(record(3, {1, 1, 2, 3, 37}));
    EXPECT_EQ(slotHash(1), 0x0BB673491D2CCD09ull);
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

TEST_F(FilterOps, EmbossStableHash) {
    fillNoise(0, 12);
    run(record(6, {0, 0, 128}));
    EXPECT_EQ(slotHash(0), 0xDC93F7A3EA1FA695ull);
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
    // Pixel (5, 4): c = 1, d = 65: m = 127.
    EXPECT_EQ(redOf(pixelAt(1, 5, 4)), (128 * 255) >> 8);
}

TEST_F(FilterOps, EdgeDarkenStableHash) {
    run(record(0, {0, 2, 3, 255, 200, 100}));
    run(record(7, {0, 0, 3}));
    EXPECT_EQ(slotHash(0), 0x0C24EB4B69AA8C74ull);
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

TEST_F(FilterOps, TwirlStableHashes) {
    fillNoise(1, 79);
    run(record(8, {0, 1, 200, 120, 0}));
    EXPECT_EQ(slotHash(0), 0x4DF8EA6A08A95610ull);
    run(record(8, {1, 1, 40, 255, 1}));  // in place
    EXPECT_EQ(slotHash(1), 0x762A788F18ACB1C6ull);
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

TEST_F(FilterOps, HsvStableHash) {
    fillNoise(0, 32);
    run(record(10, {0, 40, 170, 150}));
    EXPECT_EQ(slotHash(0), 0x2A166250497CD8DBull);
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

// ---------------------------------------------------------------- TintOp

TEST_F(FilterOps, TintScalesColourAndKeepsDestinationAlpha) {
    fillSlot(1, packPixel(200, 255, 100, 51));
    run(record(14, {0, 1, 255, 128, 0}));
    EXPECT_EQ(pixelAt(0, 0, 0), packPixel(0, 255, 50, 0));  // cleared destination: alpha 0
    run(record(14, {1, 1, 128, 255, 255}));                  // in place: keeps the source alpha
    EXPECT_EQ(pixelAt(1, 0, 0), packPixel(200, 128, 100, 51));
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
