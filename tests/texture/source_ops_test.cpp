// The source operators: PlasmaOp, ShapeOp, CellsOp, CheckerOp.
#include <cmath>
#include <cstring>
#include <vector>

#include "ops/track.h"
#include "platform/random/random.h"
#include "texture/scratch_buffers.h"
#include "texture_test_support.h"

namespace zemb::test {
namespace {

using SourceOps = TextureTest;

const std::uint8_t* map() { return byteMap().values; }

// ---------------------------------------------------------------- PlasmaOp

TEST_F(SourceOps, PlasmaRoughnessZeroActsAsOneAndRepeats) {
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
            const int v = map()[pixelIndex(x, y)];
            ASSERT_GE(v, 1);
            const int step = std::abs(v - map()[pixelIndex(x + 1, y)]) + std::abs(v - map()[pixelIndex(x, y + 1)]);
            int& worst = x == 255 || y == 255 ? seam : interior;
            worst = std::max(worst, step);
        }
    }
    EXPECT_LE(seam, interior);  // the wrap edges are no rougher than the inside
    EXPECT_EQ(map()[0], 128);
    EXPECT_EQ(pixelAt(0, 0, 0), packPixel(255, (60 * 128) >> 8, (140 * 128) >> 8, (140 * 128) >> 8));
}

TEST_F(SourceOps, PlasmaDrawsOneNumberPerPointSet) {
    // 65,535 points are set, each with exactly one draw.
    run(record(0, {0, 1, 9, 255, 255, 255}));
    const std::uint32_t after = randState();
    srand(9);
    for (int i = 0; i < 65535; ++i) rand();
    EXPECT_EQ(after, randState());
}

TEST_F(SourceOps, PlasmaStableHash) {
    run(record(0, {1, 2, 0x80, 0x3C, 0x8C, 0x8C}));
    EXPECT_EQ(slotHash(1), 0xE11D3D7581554487ull);
}

// ---------------------------------------------------------------- ShapeOp

TEST_F(SourceOps, ShapeConeReachesZeroAt127AndAHalf) {
    run(record(4, {0, 128, 128, 255, 0, 255, 255, 255}));
    // The centre's coordinates are 0.00001: 255 - 4 * 1.4e-5 * 0.5 truncates to 254.
    EXPECT_EQ(map()[pixelIndex(128, 128)], 254);
    EXPECT_EQ(map()[pixelIndex(128 + 127, 128)], 1);  // 255 - 2 * 127
    EXPECT_EQ(map()[pixelIndex(0, 128)], 0);          // distance 128
    EXPECT_EQ(map()[pixelIndex(128, 1)], 1);
    EXPECT_EQ(pixelAt(0, 128, 128), packPixel(255, 253, 253, 253));
}

TEST_F(SourceOps, ShapeCentreFollowsParameters) {
    // Centre at (256 - 200, 256 - 100) = (56, 156); shapes do not wrap.
    run(record(4, {0, 200, 100, 0, 1, 255, 255, 255}));
    EXPECT_EQ(map()[pixelIndex(56, 156)], 255);
    EXPECT_LT(map()[pixelIndex(60, 156)], 255);
    EXPECT_EQ(map()[pixelIndex(255, 0)], 0);
}

TEST_F(SourceOps, ShapeModeAboveFourIsOpaqueBlack) {
    fillNoise(0, 3);
    run(record(4, {0, 128, 128, 0, 5, 255, 255, 255}));
    for (std::uint32_t p : imageSlot(0).pixels) ASSERT_EQ(p, 0xFF000000u);
}

TEST_F(SourceOps, ShapeStableHashes) {
    const std::uint64_t expected[5] = {
        0x85ABEDF46EEDDB0Aull,
        0xD5479E30513F17F8ull,
        0x513697D76A34B0B8ull,
        0x04EEF52E5776C720ull,
        0x065AEB2C4385A128ull};
    for (int mode = 0; mode < 5; ++mode) {
        run(record(4, {0, 100, 140, 90, mode, 200, 150, 100}));
        EXPECT_EQ(slotHash(0), expected[mode]) << "mode " << mode;
    }
}

// ---------------------------------------------------------------- CellsOp

// The scan as written: 9 × n candidates per pixel, then the fill and scaling.
void referenceCells(int pointsMinus10, int seed, int mode, std::uint8_t* out) {
    const int n = pointsMinus10 + 10;
    srand(seed);
    std::vector<int> px(n), py(n);
    for (int i = 0; i < n; ++i) {
        px[i] = rand() % 256;
        py[i] = rand() % 256;
    }
    std::vector<float> field(kPixelCount);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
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
            if (mode >= 2 && mode <= 4) v = std::fabs(f2 - f1) < 2.0f ? 1.0f : 0.0f;
            field[y * 256 + x] = v;
        }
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
        int b = m == 0.0f ? 0 : static_cast<int>(field[p] * (255.0f / m)) & 255;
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
        run(record(9, {0, c.pointsMinus10, c.seed, c.mode, 255, 255, 255}));
        EXPECT_EQ(std::memcmp(map(), expected.data(), kPixelCount), 0) << "mode " << c.mode;
        EXPECT_EQ(randState(), referenceState) << "mode " << c.mode;
    }
}

TEST_F(SourceOps, CellsModeOneIsBrightestAtEveryPoint) {
    run(record(9, {0, 0, 42, 1, 255, 255, 255}));
    srand(42);
    for (int i = 0; i < 10; ++i) {
        const int x = rand() % 256, y = rand() % 256;
        EXPECT_EQ(map()[pixelIndex(x, y)], 255);
        EXPECT_LT(map()[pixelIndex(x + 1, y)], 255);
    }
}

TEST_F(SourceOps, CellsHighModeFillsTheWholeImageAsOneRegion) {
    run(record(9, {0, 0, 11, 7, 255, 255, 255}));
    for (int p = 0; p < kPixelCount; ++p) ASSERT_EQ(map()[p], map()[0]);
    const std::uint32_t after = randState();
    srand(11);
    for (int i = 0; i < 21; ++i) rand();  // 20 coordinates, one grey
    EXPECT_EQ(after, randState());
}

TEST_F(SourceOps, CellsWithMostPointsStableHash) {
    run(record(9, {3, 255, 99, 4, 230, 200, 170}));
    EXPECT_EQ(slotHash(3), 0x8F9F308EE69BB398ull);
}

// ---------------------------------------------------------------- CheckerOp

TEST_F(SourceOps, CheckerInvertedSquaresOfTwoByFour) {
    run(record(11, {0, 0, 2, 4, 255, 0, 0}));
    const std::uint32_t red = packPixel(255, 254, 0, 0), black = packPixel(255, 0, 0, 0);
    EXPECT_EQ(pixelAt(0, 0, 0), red);
    EXPECT_EQ(pixelAt(0, 127, 63), red);
    EXPECT_EQ(pixelAt(0, 128, 0), black);  // right neighbour
    EXPECT_EQ(pixelAt(0, 0, 64), black);   // lower neighbour
    EXPECT_EQ(pixelAt(0, 128, 64), red);
}

TEST_F(SourceOps, CheckerOtherPatternsKeepTheByteMap) {
    for (int i = 0; i < kPixelCount; ++i) byteMap().values[i] = static_cast<std::uint8_t>(i * 7);
    run(record(11, {0, 9, 3, 3, 255, 255, 255}));  // pattern 8, not inverted: untouched
    for (int i = 0; i < kPixelCount; ++i) ASSERT_EQ(map()[i], static_cast<std::uint8_t>(i * 7));
    EXPECT_EQ(pixelAt(0, 1, 0), packPixel(255, (255 * 7) >> 8, (255 * 7) >> 8, (255 * 7) >> 8));
    run(record(11, {0, 8, 3, 3, 255, 255, 255}));  // pattern 8, inverted
    for (int i = 0; i < kPixelCount; ++i) ASSERT_EQ(map()[i], 255 - static_cast<std::uint8_t>(i * 7));
}

TEST_F(SourceOps, CheckerPatternsStableHashes) {
    struct Case {
        int pattern;
        std::uint64_t hash;
    };
    const Case cases[] = {
        {1, 0x0C9637B1067A9983ull},
        {3, 0x2006B8D6169D3933ull},
        {5, 0xBB2AA790B11CE786ull},
        {7, 0xAC9BE1B3F3B73100ull},
        {2, 0xCFECC1291F144FD3ull},
        {6, 0xEF19A843A30EE6F4ull}};
    for (const Case& c : cases) {
        run(record(11, {0, c.pattern, 8, 5, 255, 255, 255}));
        EXPECT_EQ(byteMapHash(), c.hash) << "parameter 1 = " << c.pattern;
    }
}

TEST_F(SourceOps, CheckerZeroColumnsOrRowsCountAsOne) {
    run(record(11, {0, 1, 1, 1, 255, 255, 255}));
    const std::uint64_t one = slotHash(0);
    run(record(11, {0, 1, 0, 0, 255, 255, 255}));
    EXPECT_EQ(slotHash(0), one);
}

TEST_F(SourceOps, SourceOperatorWithSlotThirtyWritesNothing) {
    for (int type : {0, 4, 9, 11}) {
        run(record(static_cast<std::uint8_t>(type), {30, 1, 1, 1, 1, 1, 1, 1}));
        for (int s = 0; s < kSlotCount; ++s) ASSERT_EQ(slotHash(s), slotHash(29)) << type;
    }
}

}  // namespace
}  // namespace zemb::test
