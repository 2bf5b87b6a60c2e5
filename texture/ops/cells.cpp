// CellsOp: distance to the nearest of n random points on a torus, with cell
// borders and random-grey cells.
//
// The nearest-point search keeps the exact semantics of scanning the 9 × n
// candidates (point by point; vertical offsets -256, 0, 256, horizontal
// offsets -256, 0, 256 within them) with "if q < best: runnerUp = best,
// best = q", but runs in two steps:
//   1. Per point, the least of its nine candidates is its torus distance T,
//      separable into the nearest horizontal and vertical offsets. Scanning T
//      point by point with the same rule gives the final best (the first
//      point i* reaching the minimum) and the best value before i*.
//   2. The nine candidates of i* are then replayed in order from that value,
//      which gives the runner-up exactly as the full scan would.
// All distances are integers below 2^24, so integer arithmetic equals the
// float arithmetic of the plain scan. Step 1 is vectorised over 8 pixels.
#include <cmath>
#include <algorithm>
#include <cstdint>

#include "ops/operator_classes.h"
#include "platform/system/simd_clones.h"
#include "ops/track.h"
#include "platform/random/random.h"
#include "texture/ops/op_support.h"
#include "texture/scratch_buffers.h"

namespace zemb {

namespace {

constexpr int kMaxPoints = 265;
constexpr std::int32_t kNoDistance = 10000000;  // the scan's starting best

using Lanes = std::int32_t __attribute__((vector_size(32)));  // 8 pixels
constexpr int kLaneCount = 8;

struct CellPoints {
    int count = 0;
    std::int32_t x[kMaxPoints];
    std::int32_t y[kMaxPoints];
};

// Squared torus distance along one axis for a coordinate difference d & 255.
constexpr std::int32_t wrappedSquare(int d) {
    const int m = d < 256 - d ? d : 256 - d;
    return m * m;
}

// wrappedSquare((j - 256) & 255) for j = 0..511: a point's horizontal row of
// squares is the 256-entry slice starting at 256 - px.
struct SquareRow {
    std::int32_t values[512];
    constexpr SquareRow() : values() {
        for (int j = 0; j < 512; ++j) values[j] = wrappedSquare(j & 255);
    }
};
constexpr SquareRow kSquares;

// Step 1 for one row: per pixel, the least torus distance, the first point
// that reaches it and the best value before that point.
ZEMB_AVX2_CLONES
void nearestInRow(const CellPoints& points, int y, std::int32_t* best, std::int32_t* before,
                  std::int32_t* winner) {
    for (int x0 = 0; x0 < kImageSize; x0 += kLaneCount) {
        Lanes b = Lanes{} + kNoDistance, r = b, w = Lanes{};
        for (int i = 0; i < points.count; ++i) {
            const std::int32_t dy = kSquares.values[(points.y[i] - y) & 255];
            Lanes t;
            __builtin_memcpy(&t, &kSquares.values[256 - points.x[i] + x0], sizeof t);
            t += dy;
            const Lanes closer = t < b;
            r = closer ? b : r;
            w = closer ? Lanes{} + i : w;
            b = closer ? t : b;
        }
        __builtin_memcpy(best + x0, &b, sizeof b);
        __builtin_memcpy(before + x0, &r, sizeof r);
        __builtin_memcpy(winner + x0, &w, sizeof w);
    }
}

// Step 2: replays the nine candidates of point (px, py) for pixel (x, y) from
// `best` and returns the runner-up of the full scan.
std::int32_t runnerUp(int px, int py, int x, int y, std::int32_t best) {
    std::int32_t runner = best;
    for (int vertical = -256; vertical <= 256; vertical += 256) {
        const std::int32_t dy = py - y + vertical;
        for (int horizontal = -256; horizontal <= 256; horizontal += 256) {
            const std::int32_t dx = px - x + horizontal;
            const std::int32_t q = dx * dx + dy * dy;
            if (q < best) {
                runner = best;
                best = q;
            }
        }
    }
    return runner;
}

float fieldValue(int mode, std::int32_t best, std::int32_t runner) {
    const float f1 = std::sqrt(static_cast<float>(best));
    const float f2 = std::sqrt(static_cast<float>(runner));
    switch (mode) {
    case 0: return f1 * f1;
    case 1: return f1;
    case 2:
    case 3:
    case 4: return std::fabs(f2 - f1) < 2.0f ? 1.0f : 0.0f;
    default: return 0.0f;
    }
}

// Step 2 of the algorithm: the float field of every pixel into `field`.
void distanceField(const CellPoints& points, int mode, float* field) {
    alignas(32) std::int32_t best[kImageSize], before[kImageSize], winner[kImageSize];
    for (int y = 0; y < kImageSize; ++y) {
        nearestInRow(points, y, best, before, winner);
        for (int x = 0; x < kImageSize; ++x) {
            const int i = winner[x];
            const std::int32_t runner = runnerUp(points.x[i], points.y[i], x, y, before[x]);
            field[pixelIndex(x, y)] = fieldValue(mode, best[x], runner);
        }
    }
}

// Fills every pixel of value 0.0 reachable from `start` through wrapping
// 4-neighbours with `grey`. Pixels are marked when pushed, so the explicit
// stack never holds more than 65,536 entries.
void floodFill(float* field, int start, float grey) {
    static std::int32_t stack[kPixelCount];
    int top = 0;
    field[start] = grey;
    stack[top++] = start;
    while (top > 0) {
        const int p = stack[--top];
        const int x = p & 255, y = p >> 8;
        const int neighbours[4] = {pixelIndex(x - 1, y), pixelIndex(x + 1, y), pixelIndex(x, y - 1),
                                   pixelIndex(x, y + 1)};
        for (int n : neighbours) {
            if (field[n] != 0.0f) continue;
            field[n] = grey;
            stack[top++] = n;
        }
    }
}

// Modes 3 and up: every region of 0.0 gets one random grey 0.5..1.0, drawn in
// scan order of the region's first pixel.
void fillRegions(float* field) {
    for (int p = 0; p < kPixelCount; ++p)
        if (field[p] == 0.0f) floodFill(field, p, (randomUnit() + 1.0f) * 0.5f);
}

// Scales the field to bytes by its largest value; modes 1 and 3 invert.
void fieldToBytes(const float* field, int mode, std::uint8_t* map) {
    float largest = 0.0f;
    for (int p = 0; p < kPixelCount; ++p) largest = field[p] > largest ? field[p] : largest;
    const bool invert = mode == 1 || mode == 3;
    if (largest == 0.0f) {
        std::fill(map, map + kPixelCount, static_cast<std::uint8_t>(invert ? 255 : 0));
        return;
    }
    const float scale = 255.0f / largest;
    for (int p = 0; p < kPixelCount; ++p) {
        const auto level = static_cast<std::uint8_t>(static_cast<std::int32_t>(field[p] * scale) & 255);
        map[p] = invert ? static_cast<std::uint8_t>(255 - level) : level;
    }
}

}  // namespace

void CellsOp::execute(float) {
    ImageSlot* destination = slotParam(*this, 0);
    if (!destination) return;
    CellPoints points;
    points.count = paramByte(1) + 10;
    srand(paramByte(2));
    for (int i = 0; i < points.count; ++i) {
        points.x[i] = rand() % 256;
        points.y[i] = rand() % 256;
    }
    const int mode = paramByte(3);
    float* field = scratchImage().floats();
    distanceField(points, mode, field);
    if (mode >= 3) fillRegions(field);
    fieldToBytes(field, mode, byteMap().values);
    colourise(*destination, colourParam(*this, 4));
}

}  // namespace zemb
