// The source operators: PlasmaOp, ShapeOp, CellsOp, CheckerOp.
#include <algorithm>
#include <cmath>
#include <string>
#include <cstring>
#include <vector>

#include "ops/track.h"
#include "platform/random/random.h"
#include "texture/scratch_buffers.h"
#include "texture_test_support.h"

namespace zemb::test {
namespace {

using SourceOps = TextureTest;

// The shared grey-level buffer that the source operators fill before colouring; the tests compare
// their expected levels against it.
const std::uint8_t* map() { return byteMap().values; }

// ---------------------------------------------------------------- PlasmaOp

TEST_F(SourceOps, PlasmaRoughnessZeroActsAsOneAndRepeats) {
    // PlasmaOp record: slot, roughness, seed, then colour. The same seed with roughness 1 must
    // reproduce roughness 0's slot twice over. That shows 0 is read as 1 and that each run
    // reseeds, so repeats match. Roughness 2 must differ.
    run(record(0, {2, 0, 77, 255, 255, 255}));
    const std::uint64_t zero = slotHash(2);
    run(record(0, {2, 1, 77, 255, 255, 255}));
    EXPECT_EQ(slotHash(2), zero);
    run(record(0, {2, 1, 77, 255, 255, 255}));
    EXPECT_EQ(slotHash(2), zero);
    run(record(0, {2, 2, 77, 255, 255, 255}));
    EXPECT_NE(slotHash(2), zero);
}

TEST_F(SourceOps, PlasmaSetsEveryPointAndTilesSeamlessly) {
    run(record(0, {0, 3, 5, 60, 140, 140}));
    int interior = 0, seam = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // No level is 0: every drawn level is clamped to 1..255 and the start corner is 128.
            const int v = map()[pixelIndex(x, y)];
            ASSERT_GE(v, 1);
            // At x or y = 255 the neighbour in column or row 256 is the wrapped pixel at 0, so
            // these steps measure the tile seam.
            const int step = std::abs(v - map()[pixelIndex(x + 1, y)]) + std::abs(v - map()[pixelIndex(x, y + 1)]);
            int& worst = x == 255 || y == 255 ? seam : interior;
            worst = std::max(worst, step);
        }
    }
    EXPECT_LE(seam, interior);  // the wrap edges are no rougher than the inside
    EXPECT_EQ(map()[0], 128);
    // Alpha 255, each channel colour * level >> 8: with level 128, 60 gives 30 and 140 gives 70.
    EXPECT_EQ(pixelAt(0, 0, 0), packPixel(255, (60 * 128) >> 8, (140 * 128) >> 8, (140 * 128) >> 8));
}

TEST_F(SourceOps, PlasmaDrawsOneNumberPerPointSet) {
    // 65,535 points are set, each with exactly one draw.
    run(record(0, {0, 1, 9, 255, 255, 255}));
    // Of 65,536 points only (0, 0) is fixed rather than drawn, so the seed's sequence must be
    // advanced by exactly 65,535 draws.
    const std::uint32_t after = randState();
    srand(9);
    for (int i = 0; i < 65535; ++i) rand();
    EXPECT_EQ(after, randState());
}

// The subdivision as described, written with four recursive quadrant calls
// (top-left, top-right, bottom-left, bottom-right: the same order as a loop on
// the last one). Returns the grey levels.
struct PlasmaModel {
    // 0 means "not yet set". set() writes only a 0 point and clamps to at least 1, so each point
    // is drawn at most once.
    std::vector<int> level = std::vector<int>(kPixelCount, 0);
    int roughness = 1;

    int& at(int x, int y) { return level[pixelIndex(x, y)]; }
    void set(int x, int y, int u, int v, int a) {
        if (at(x, y) != 0) return;
        // rand() % (2a) spans 0..2a-1, so the level is mean - a to mean + a - 1 before the clamp.
        // With a = 256 and mean 128 that is -128..383, clamped to 1..255.
        at(x, y) = std::clamp(rand() % (2 * a) + (u + v) / 2 - a, 1, 255);
    }
    void square(int x0, int y0, int x1, int y1) {
        const int size = x1 - x0;
        if (size <= 1) return;
        // x1 and y1 of 256 wrap to 0, so the last column and row reuse the first ones' values and
        // the tile joins. The amplitude a is proportional to the square's width, so it halves with
        // each level.
        const int right = x1 % 256, bottom = y1 % 256, a = roughness * size;
        const int xm = x0 + size / 2, ym = y0 + size / 2;
        // The corners are read before the five draws (top, bottom, left, right, centre). Points
        // already set are skipped without a draw, so this order fixes which rand() value lands
        // where.
        const int A = at(x0, y0), B = at(right, y0), C = at(x0, bottom), D = at(right, bottom);
        set(xm, y0, A, B, a);
        set(xm, bottom, C, D, a);
        set(x0, ym, A, C, a);
        set(right, ym, B, D, a);
        set(xm, ym, (A + B) / 2, (C + D) / 2, a);
        // The quadrant order must match the operator's, or the same seed would give different
        // draws to different points.
        square(x0, y0, xm, ym);
        square(xm, y0, x1, ym);
        square(x0, ym, xm, y1);
        square(xm, ym, x1, y1);
    }
    static std::vector<int> run(int roughness, int seed) {
        PlasmaModel model;
        // Roughness 0 is read as 1, as PlasmaOp does.
        model.roughness = roughness == 0 ? 1 : roughness;
        srand(static_cast<std::uint32_t>(seed));
        // The single fixed point: all four corners of the first square read it, since 256 wraps to
        // 0.
        model.at(0, 0) = 128;
        model.square(0, 0, 256, 256);
        return model.level;
    }
};

// Every parameter away from its neutral value: roughness (0 counts as 1),
// seed, colour with three different channels, destination slot.
TEST_F(SourceOps, PlasmaMatchesTheSubdivisionModel) {
    struct Case {
        int slot, roughness, seed, r, g, b;
    };
    const Case cases[] = {{1, 2, 0x80, 0x3C, 0x8C, 0xD0}, {0, 0, 77, 255, 128, 1}, {29, 5, 3, 10, 250, 99},
                          {4, 255, 9, 200, 0, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE("slot " + std::to_string(c.slot) + " roughness " + std::to_string(c.roughness));
        // Clearing first lets the check below detect a write to any slot other than the
        // destination.
        clearImageSlots();
        const std::vector<int> expected = PlasmaModel::run(c.roughness, c.seed);
        // The operator must leave the generator where the model did, that is, make the same number
        // of draws.
        const std::uint32_t modelState = randState();
        run(record(0, {c.slot, c.roughness, c.seed, c.r, c.g, c.b}));
        EXPECT_EQ(randState(), modelState);
        int wrong = 0;
        for (int i = 0; i < kPixelCount; ++i) {
            const std::uint32_t v = static_cast<std::uint32_t>(expected[i]);
            // A pixel is opaque and each channel is colour * level >> 8, computed from the model's
            // level.
            const std::uint32_t pixel = packPixel(255, (c.r * v) >> 8, (c.g * v) >> 8, (c.b * v) >> 8);
            if (map()[i] != expected[i] || imageSlot(c.slot).pixels[i] != pixel) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        // Only one pixel of each other slot is sampled, at (77, 200).
        for (int s = 0; s < kSlotCount; ++s)
            if (s != c.slot) {
                EXPECT_EQ(pixelAt(s, 77, 200), 0u) << "slot " << s << " written";
            }
    }
}

// A hand-made start: with roughness 1 the first square is 256 wide (a = 256,
// so each draw is rand() % 512 + mean - 256) and its corners are all (0, 0).
TEST_F(SourceOps, PlasmaFirstPointsByHand) {
    run(record(0, {0, 1, 21, 255, 255, 255}));
    srand(21);
    const auto draw = [](int u, int v) { return std::clamp(rand() % 512 + (u + v) / 2 - 256, 1, 255); };
    const int top = draw(128, 128);  // (128, 0) from A and B, both (0, 0)
    // (128, 0) again as the bottom side (Y1 = 0): already set, no draw.
    const int left = draw(128, 128);  // (0, 128)
    // (0, 128) again as the right side (X1 = 0): already set.
    const int centre = draw(128, 128);  // from (A + B) / 2 and (C + D) / 2
    // These three points are the first draws in the model's order, so they pin down the operator's
    // first rand() calls.
    EXPECT_EQ(map()[pixelIndex(128, 0)], top);
    EXPECT_EQ(map()[pixelIndex(0, 128)], left);
    EXPECT_EQ(map()[pixelIndex(128, 128)], centre);
}

// ---------------------------------------------------------------- ShapeOp

TEST_F(SourceOps, ShapeConeReachesZeroAt127AndAHalf) {
    // ShapeOp record: slot, centre x, centre y, size, mode, colour; a centre parameter c puts the
    // centre at 256 - c. Size 255 gives r = 0.5, so the cone is 255 - 2d.
    run(record(4, {0, 128, 128, 255, 0, 255, 255, 255}));
    // The centre's coordinates are 0.00001: 255 - 4 * 1.4e-5 * 0.5 truncates to 254.
    EXPECT_EQ(map()[pixelIndex(128, 128)], 254);
    EXPECT_EQ(map()[pixelIndex(128 + 127, 128)], 1);  // 255 - 2 * 127
    EXPECT_EQ(map()[pixelIndex(0, 128)], 0);          // distance 128
    // Distance 127 straight up gives 255 - 254 = 1.
    EXPECT_EQ(map()[pixelIndex(128, 1)], 1);
    // The centre level 254 scaled by 255 >> 8 gives 253 in each channel.
    EXPECT_EQ(pixelAt(0, 128, 128), packPixel(255, 253, 253, 253));
}

TEST_F(SourceOps, ShapeCentreFollowsParameters) {
    // Centre at (256 - 200, 256 - 100) = (56, 156); shapes do not wrap.
    run(record(4, {0, 200, 100, 0, 1, 255, 255, 255}));
    // Size 0 gives r = 4.5 and mode 1 is the paraboloid; at the centre the distance is only the
    // 0.00001 offset, so the level stays 255.
    EXPECT_EQ(map()[pixelIndex(56, 156)], 255);
    EXPECT_LT(map()[pixelIndex(60, 156)], 255);
    // The far corner lies far outside the paraboloid and stays 0.
    EXPECT_EQ(map()[pixelIndex(255, 0)], 0);
}

TEST_F(SourceOps, ShapeModeAboveFourIsOpaqueBlack) {
    // Noise first, so an all-black result shows that mode 5 overwrites the old content.
    fillNoise(0, 3);
    run(record(4, {0, 128, 128, 0, 5, 255, 255, 255}));
    for (std::uint32_t p : imageSlot(0).pixels) ASSERT_EQ(p, 0xFF000000u);
}

// ShapeOp's grey level at (x, y) as described, in double precision. `sure` is
// false where the level sits within rounding of a truncation step or a
// threshold, so that single-precision arithmetic may land on either side.
struct ShapeLevel {
    // The level the model expects; when it is clamped the value is 0 or 255.
    int value;
    // True when the double-precision level is far enough from a boundary for a float computation
    // to give the same result.
    bool sure;
};

ShapeLevel shapeModel(int centreX, int centreY, int size, int mode, int x, int y) {
    constexpr double kMargin = 0.01;
    // Maps size to r: size 255 gives 0.5 and size 0 gives 4.5. The star and sweep modes use 4.5 -
    // r, which is 0 at size 0.
    const double r = (255 - size) / 255.0 * 4.0 + 0.5;
    double fx = x + centreX - 256, fy = y + centreY - 256;
    // A zero offset becomes 0.00001, as in the operator, so the centre pixel has a tiny nonzero
    // distance and atan2 gets a defined angle.
    if (fx == 0) fx = 0.00001;
    if (fy == 0) fy = 0.00001;
    const double d = std::sqrt(fx * fx + fy * fy);
    const auto level = [&](double v) {
        const double clamped = std::clamp(v, 0.0, 255.0);
        const double step = std::floor(clamped);
        const bool nearStep = clamped - step < kMargin || step + 1 - clamped < kMargin;
        // A value clamped by more than the margin is sure even though its clamped value sits
        // exactly on a step.
        return ShapeLevel{static_cast<int>(step), !nearStep || v < -kMargin || v > 255 + kMargin};
    };
    // 255 inside the curve of radius lhs at this distance, 0 outside; unsure within 0.01 of the
    // curve.
    const auto threshold = [&](double lhs) { return ShapeLevel{lhs > d ? 255 : 0, std::fabs(lhs - d) > kMargin}; };
    switch (mode) {
    case 0: return level(255 - 4 * d * r);
    case 1: return level(255 - 0.04 * (fx * fx + fy * fy) * r);
    // Mode 2 is an eight-lobed star whose radius swings with sin(8 * angle) between 0.2 and 2.2
    // times (4.5 - r) * 32.
    case 2: return threshold((4.5 - r) * (std::sin(8 * std::atan2(fy, fx)) + 1.2) * 32);
    case 3:
    case 4: {
        // Modes 3 and 4 scale the absolute angle by 256 (mode 4 by a quarter of that). The
        // truncated step k sets the radius (4.5 - r) * k * 0.25, so the radius grows with the
        // angle.
        const double turn = std::fabs(std::atan2(fy, fx)) * (mode == 3 ? 1.0 : 0.25) * 256;
        const int k = static_cast<int>(turn) % 256;
        ShapeLevel out = threshold((4.5 - r) * k * 0.25);
        // Near an integer turn, float and double may truncate to different k.
        out.sure = out.sure && turn - std::floor(turn) > 1e-4 && std::ceil(turn) - turn > 1e-4;
        return out;
    }
    // Modes above 4 give opaque black everywhere, as ShapeOpaqueBlack shows.
    default: return {0, true};
    }
}

// Each parameter away from its neutral value, against the model; the colour
// has three different channels so a swap shows.
TEST_F(SourceOps, ShapeMatchesTheModelForEveryParameter) {
    struct Case {
        int centreX, centreY, size, mode, r, g, b;
    };
    const Case cases[] = {
        {100, 140, 90, 0, 200, 150, 100}, {128, 128, 0, 0, 255, 128, 7},   {100, 140, 90, 1, 200, 150, 100},
        {30, 250, 200, 1, 9, 99, 199},    {100, 140, 90, 2, 200, 150, 100}, {128, 128, 255, 2, 255, 0, 128},
        {100, 140, 90, 3, 200, 150, 100}, {180, 60, 10, 3, 1, 2, 3},        {100, 140, 90, 4, 200, 150, 100},
        {128, 128, 40, 4, 255, 255, 255}, {100, 140, 90, 9, 200, 150, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " centre " + std::to_string(c.centreX) + "," +
                     std::to_string(c.centreY) + " size " + std::to_string(c.size));
        // Noise in slot 3 makes any pixel the operator skipped show as wrong.
        fillNoise(3, 5);
        run(record(4, {3, c.centreX, c.centreY, c.size, c.mode, c.r, c.g, c.b}));
        int wrong = 0, unsure = 0, lit = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const ShapeLevel level = shapeModel(c.centreX, c.centreY, c.size, c.mode, x, y);
                if (!level.sure) {
                    ++unsure;
                    continue;
                }
                const std::uint32_t v = static_cast<std::uint32_t>(level.value);
                if (v > 0) ++lit;
                if (map()[pixelIndex(x, y)] != v ||
                    pixelAt(3, x, y) != packPixel(255, (c.r * v) >> 8, (c.g * v) >> 8, (c.b * v) >> 8))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
        // Fewer than 300 of the 65,536 pixels may be skipped as unsure, so the comparison still
        // covers nearly the whole image.
        EXPECT_LT(unsure, 300);
        // Mode 9 is all black, so only modes 0 to 4 must light pixels.
        if (c.mode < 5) {
            EXPECT_GT(lit, 100);  // the case draws something
        }
    }
}

// A few levels by hand, centre (128, 128): cone and paraboloid at distance 5
// with size 255 (r = 0.5), and the sweep of mode 4 with size 0 (nothing, as
// 4.5 - r = 0).
TEST_F(SourceOps, ShapeLevelsByHand) {
    run(record(4, {0, 128, 128, 255, 0, 255, 255, 255}));
    EXPECT_EQ(map()[pixelIndex(133, 128)], 245);  // 255 - 4 * 5 * 0.5
    EXPECT_EQ(map()[pixelIndex(128, 123)], 245);
    run(record(4, {0, 128, 128, 255, 1, 255, 255, 255}));
    EXPECT_EQ(map()[pixelIndex(133, 128)], 254);  // 255 - 0.04 * 25 * 0.5 = 254.5
    EXPECT_EQ(map()[pixelIndex(131, 132)], 254);  // 255 - 0.04 * 25 * 0.5
    EXPECT_EQ(map()[pixelIndex(148, 128)], 247);  // 255 - 0.04 * 400 * 0.5 = 247
    // Size 0 gives r = 4.5, so the sweep radius (4.5 - r) * k * 0.25 is 0 and no pixel lies inside
    // it.
    run(record(4, {0, 128, 128, 0, 4, 255, 255, 255}));
    for (int i = 0; i < kPixelCount; ++i) ASSERT_EQ(map()[i], 0) << i;
}

// ---------------------------------------------------------------- CellsOp

// The scan as written: 9 × n candidates per pixel, then the fill and scaling.
void referenceCells(int pointsMinus10, int seed, int mode, std::uint8_t* out) {
    const int n = pointsMinus10 + 10;
    // The points are drawn as x then y, each rand() % 256, in this order; the op must draw in the
    // same order.
    srand(seed);
    std::vector<int> px(n), py(n);
    for (int i = 0; i < n; ++i) {
        px[i] = rand() % 256;
        py[i] = rand() % 256;
    }
    std::vector<float> field(kPixelCount);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // runner takes best's old value only when a closer candidate replaces it; a candidate
            // between the two leaves runner unchanged. The operator must follow the same rule.
            float best = 10000000.0f, runner = 0.0f;
            for (int i = 0; i < n; ++i)
                for (int vo = -256; vo <= 256; vo += 256)
                    for (int ho = -256; ho <= 256; ho += 256) {
                        const int dx = px[i] - x + ho, dy = py[i] - y + vo;
                        const float q = static_cast<float>(dx * dx + dy * dy);
                        if (q < best) {
                            runner = best;
                            best = q;
                        }
                    }
            const float f1 = std::sqrt(best), f2 = std::sqrt(runner);
            float v = 0.0f;
            if (mode == 0) v = f1 * f1;
            if (mode == 1) v = f1;
            // Modes 2 to 4 mark as 1 the pixels where the two distances differ by less than 2,
            // i.e. cell borders; other modes leave 0.
            if (mode >= 2 && mode <= 4) v = std::fabs(f2 - f1) < 2.0f ? 1.0f : 0.0f;
            field[y * 256 + x] = v;
        }
    // In modes 3 and up, each 0 region, taken in pixel order, is flood-filled with one random
    // grey. The fill uses four neighbours, wrapping through pixelIndex. Each region costs one
    // randomUnit() draw, and in modes above 4 the whole image is a single region.
    if (mode >= 3) {
        for (int p = 0; p < kPixelCount; ++p) {
            if (field[p] != 0.0f) continue;
            const float g = (randomUnit() + 1.0f) * 0.5f;
            std::vector<int> todo{p};
            field[p] = g;
            while (!todo.empty()) {
                const int q = todo.back();
                todo.pop_back();
                for (int n4 : {pixelIndex((q & 255) - 1, q >> 8), pixelIndex((q & 255) + 1, q >> 8),
                               pixelIndex(q & 255, (q >> 8) - 1), pixelIndex(q & 255, (q >> 8) + 1)})
                    if (field[n4] == 0.0f) {
                        field[n4] = g;
                        todo.push_back(n4);
                    }
            }
        }
    }
    float m = 0.0f;
    for (float v : field) m = std::max(m, v);
    for (int p = 0; p < kPixelCount; ++p) {
        // Levels scale so the largest becomes 255; & 255 keeps the value in a byte. An all-zero
        // field (m = 0) gives 0 everywhere instead of dividing by zero.
        int b = m == 0.0f ? 0 : static_cast<int>(field[p] * (255.0f / m)) & 255;
        // Modes 1 and 3 are inverted, so in mode 1 the points themselves (distance 0) become 255.
        if (mode == 1 || mode == 3) b = 255 - b;
        out[p] = static_cast<std::uint8_t>(b);
    }
}

TEST_F(SourceOps, CellsMatchesThePlainScanInEveryMode) {
    struct Case {
        int pointsMinus10, seed, mode;
    };
    const Case cases[] = {{0, 1, 0}, {3, 2, 1}, {5, 3, 2}, {1, 4, 3}, {2, 5, 4}, {0, 6, 5}, {40, 7, 2}, {20, 8, 4}};
    std::vector<std::uint8_t> expected(kPixelCount);
    for (const Case& c : cases) {
        referenceCells(c.pointsMinus10, c.seed, c.mode, expected.data());
        const std::uint32_t referenceState = randState();
        // CellsOp record: slot, points minus 10, seed, mode, colour. A matching generator state
        // afterwards shows the op drew exactly as many numbers as the reference.
        run(record(9, {0, c.pointsMinus10, c.seed, c.mode, 255, 255, 255}));
        EXPECT_EQ(std::memcmp(map(), expected.data(), kPixelCount), 0) << "mode " << c.mode;
        EXPECT_EQ(randState(), referenceState) << "mode " << c.mode;
    }
}

TEST_F(SourceOps, CellsModeOneIsBrightestAtEveryPoint) {
    run(record(9, {0, 0, 42, 1, 255, 255, 255}));
    srand(42);
    // Reseeding with 42 replays the ten point positions, drawn as x then y.
    for (int i = 0; i < 10; ++i) {
        const int x = rand() % 256, y = rand() % 256;
        EXPECT_EQ(map()[pixelIndex(x, y)], 255);
        // One pixel to the right lies at distance 1 from the point, so after scaling and inversion
        // it is below 255.
        EXPECT_LT(map()[pixelIndex(x + 1, y)], 255);
    }
}

TEST_F(SourceOps, CellsHighModeFillsTheWholeImageAsOneRegion) {
    run(record(9, {0, 0, 11, 7, 255, 255, 255}));
    // Mode 7 leaves the whole field 0, so one flood fill covers every pixel with one grey.
    for (int p = 0; p < kPixelCount; ++p) ASSERT_EQ(map()[p], map()[0]);
    const std::uint32_t after = randState();
    srand(11);
    for (int i = 0; i < 21; ++i) rand();  // 20 coordinates, one grey
    EXPECT_EQ(after, randState());
}

// The most points (255 + 10), with a colour of three different channels.
TEST_F(SourceOps, CellsWithMostPointsMatchesThePlainScan) {
    std::vector<std::uint8_t> expected(kPixelCount);
    // pointsMinus10 = 255 gives 265 points, the most a byte allows.
    referenceCells(255, 99, 4, expected.data());
    run(record(9, {3, 255, 99, 4, 230, 200, 170}));
    EXPECT_EQ(std::memcmp(map(), expected.data(), kPixelCount), 0);
    // Every 97th pixel is sampled for the colour.
    for (int i = 0; i < kPixelCount; i += 97) {
        const std::uint32_t v = expected[i];
        ASSERT_EQ(imageSlot(3).pixels[i], packPixel(255, (230 * v) >> 8, (200 * v) >> 8, (170 * v) >> 8)) << i;
    }
}

// ---------------------------------------------------------------- CheckerOp

TEST_F(SourceOps, CheckerInvertedSquaresOfTwoByFour) {
    // CheckerOp record: slot, pattern, columns, rows, colour. 2 columns and 4 rows make cells 128
    // wide and 64 high. Pattern 0 is inverted squares, so the even cell (0, 0) is 255 and red
    // comes out as 255 * 255 >> 8 = 254.
    run(record(11, {0, 0, 2, 4, 255, 0, 0}));
    const std::uint32_t red = packPixel(255, 254, 0, 0), black = packPixel(255, 0, 0, 0);
    EXPECT_EQ(pixelAt(0, 0, 0), red);
    EXPECT_EQ(pixelAt(0, 127, 63), red);
    EXPECT_EQ(pixelAt(0, 128, 0), black);  // right neighbour
    EXPECT_EQ(pixelAt(0, 0, 64), black);   // lower neighbour
    EXPECT_EQ(pixelAt(0, 128, 64), red);
}

TEST_F(SourceOps, CheckerOtherPatternsKeepTheByteMap) {
    // A ramp in the byte map, so that any write to it would show.
    for (int i = 0; i < kPixelCount; ++i) byteMap().values[i] = static_cast<std::uint8_t>(i * 7);
    run(record(11, {0, 9, 3, 3, 255, 255, 255}));  // pattern 8, not inverted: untouched
    for (int i = 0; i < kPixelCount; ++i) ASSERT_EQ(map()[i], static_cast<std::uint8_t>(i * 7));
    // Pixel (1, 0) keeps ramp value 7, and 255 * 7 >> 8 gives 6 in each channel.
    EXPECT_EQ(pixelAt(0, 1, 0), packPixel(255, (255 * 7) >> 8, (255 * 7) >> 8, (255 * 7) >> 8));
    // Pattern 8 writes nothing either, but bit 0 clear still inverts the byte map that is there.
    run(record(11, {0, 8, 3, 3, 255, 255, 255}));  // pattern 8, inverted
    for (int i = 0; i < kPixelCount; ++i) ASSERT_EQ(map()[i], 255 - static_cast<std::uint8_t>(i * 7));
}

// CheckerOp's pattern value at (x, y) as described (before the inversion);
// -1 for the pattern values that write nothing.
int checkerModel(int pattern, int columns, int rows, int x, int y) {
    // Integer cell sizes: 8 columns give 32 and 5 rows give 51, so the bottom pixel row y = 255
    // falls in a sixth row of cells (255 / 51 = 5).
    const int cw = 256 / columns, ch = 256 / rows;
    const bool squareCell = ((x / cw) + (y / ch)) % 2 == 1;           // the parity of the cell
    // Diamonds use the diagonals x - y and x + y. The + 256 keeps x - y non-negative, so the
    // division truncates the same way across the whole image.
    const bool diamondCell = (((x - y + 256) / cw) + ((x + y) / ch)) % 2 == 1;
    switch (pattern) {
    case 0: return squareCell ? 255 : 0;
    // An edge is 255 where a pixel's parity differs from that of the pixel one step down and to
    // the right.
    case 2: {
        // The shifted cell divides x + 1 by the cell height as well.
        const bool shifted = (((x + 1) / ch) + ((y + 1) / ch)) % 2 == 1;
        return squareCell == shifted ? 0 : 255;
    }
    case 4: return diamondCell ? 255 : 0;
    case 6: {
        const bool shifted = (((x - y + 257) / cw) + ((x + y + 1) / ch)) % 2 == 1;
        return diamondCell == shifted ? 0 : 255;
    }
    // Pattern values 8 and up leave the byte map as it was.
    default: return -1;
    }
}

// Pattern (bits 1..7), inversion (bit 0 clear), columns, rows and colour away
// from their neutral values, against the model; the ByteMap starts as a ramp
// so that a pattern that writes nothing shows.
TEST_F(SourceOps, CheckerMatchesTheModelForEveryParameter) {
    struct Case {
        int pattern, columns, rows, r, g, b;
    };
    const Case cases[] = {
        {1, 8, 5, 255, 255, 255}, {0, 8, 5, 255, 255, 255}, {3, 8, 5, 200, 100, 50}, {2, 8, 5, 255, 255, 255},
        {5, 8, 5, 255, 255, 255}, {4, 3, 7, 1, 128, 254},   {7, 8, 5, 255, 255, 255}, {6, 8, 5, 90, 180, 45},
        {7, 255, 255, 255, 255, 255}, {1, 255, 1, 255, 255, 255}, {3, 1, 255, 255, 255, 255},
        {11, 8, 5, 255, 255, 255}, {254, 8, 5, 255, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("parameter 1 = " + std::to_string(c.pattern) + ", " + std::to_string(c.columns) + " x " +
                     std::to_string(c.rows));
        for (int i = 0; i < kPixelCount; ++i) byteMap().values[i] = static_cast<std::uint8_t>(i * 13 + 5);
        run(record(11, {2, c.pattern, c.columns, c.rows, c.r, c.g, c.b}));
        int wrong = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const int i = pixelIndex(x, y);
                // Bits 1..7 choose the pattern and bit 0 clear inverts it, so 11 and 254 fall in
                // the pattern range that writes nothing.
                int v = checkerModel(c.pattern & 0xFE, c.columns, c.rows, x, y);
                // Where nothing is written, the expected value is the ramp laid down above.
                if (v < 0) v = static_cast<std::uint8_t>(i * 13 + 5);
                if ((c.pattern & 1) == 0) v = 255 - v;
                const std::uint32_t u = static_cast<std::uint32_t>(v);
                if (map()[i] != v || pixelAt(2, x, y) != packPixel(255, (c.r * u) >> 8, (c.g * u) >> 8, (c.b * u) >> 8))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// Pixels by hand, 8 columns and 5 rows: cells 32 wide and 51 high.
TEST_F(SourceOps, CheckerPixelsByHand) {
    struct Case {
        int pattern, x, y, value;
        const char* why;
    };
    const Case cases[] = {
        {1, 31, 0, 0, "squares: cell (0, 0)"},
        {1, 32, 0, 255, "squares: cell (1, 0)"},
        {1, 0, 51, 255, "squares: cell (0, 1)"},
        {1, 32, 51, 0, "squares: cell (1, 1)"},
        {1, 255, 255, 0, "squares: cell (7, 5), 7 xor 5 even"},
        {3, 31, 0, 0, "edges: 0 xor 0 against 32/51 xor 1/51"},
        {3, 32, 0, 255, "edges: cell 1 against 33/51 = 0 (x + 1 divided by the height)"},
        {3, 50, 0, 0, "edges: cell 1 against 51/51 = 1"},
        {3, 0, 50, 255, "edges: cell 0 against 1/51 xor 51/51 = 1"},
        {5, 0, 0, 0, "diamonds: 256/32 = 8, 0/51 = 0"},
        {5, 1, 0, 0, "diamonds: 257/32 = 8, 1/51 = 0"},
        {5, 0, 1, 255, "diamonds: 255/32 = 7, 1/51 = 0"},
        {5, 60, 0, 0, "diamonds: 316/32 = 9 xor 60/51 = 1, even"},
        {7, 31, 0, 255, "diamond edges: 287/32 = 8 against 288/32 = 9"},
        {7, 31, 31, 0, "diamond edges: 256/32 xor 62/51 against 257/32 xor 63/51, both odd"},
        {0, 31, 0, 255, "inverted squares: cell (0, 0)"},
    };
    for (const Case& c : cases) {
        // 8 columns and 5 rows throughout; each case reruns the op, so earlier cases leave nothing
        // behind.
        run(record(11, {0, c.pattern, 8, 5, 255, 255, 255}));
        EXPECT_EQ(map()[pixelIndex(c.x, c.y)], c.value) << c.why;
    }
}

TEST_F(SourceOps, CheckerZeroColumnsOrRowsCountAsOne) {
    // The operator itself reads 0 columns or rows as 1, so both records must give the same slot.
    run(record(11, {0, 1, 1, 1, 255, 255, 255}));
    const std::uint64_t one = slotHash(0);
    run(record(11, {0, 1, 0, 0, 255, 255, 255}));
    EXPECT_EQ(slotHash(0), one);
}

TEST_F(SourceOps, SourceOperatorWithSlotThirtyWritesNothing) {
    for (int type : {0, 4, 9, 11}) {
        // Slot parameter 30 is one past the last slot. After the run every slot must hash like
        // slot 29, so no single slot has been written.
        run(record(static_cast<std::uint8_t>(type), {30, 1, 1, 1, 1, 1, 1, 1}));
        for (int s = 0; s < kSlotCount; ++s) ASSERT_EQ(slotHash(s), slotHash(29)) << type;
    }
}

}  // namespace
}  // namespace zemb::test
