/*
 * Checks the RGBA to planar YUV 4:2:0 conversion: a helper sizes an output buffer with
 * yuv420Bytes, runs rgbaToYuv420 on it and wraps the result in accessors for the Y, U and V
 * planes. One test feeds flat colours and expects the exact studio-range BT.601 levels. The other
 * feeds pseudo-random pixels at several sizes and compares every sample with the floating-point
 * formulas, allowing one level of rounding.
 */
#include "app/run/yuv420.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace zemb {
namespace {

// Reads the output as three planes one after another: Y at full size, then U, then V, each chroma
// plane (width+1)/2 by (height+1)/2, so a 3 x 3 image has 2 x 2 chroma planes.
struct Planes {
    std::vector<std::uint8_t> bytes;
    int width, height;
    int chromaWidth() const { return (width + 1) / 2; }
    int y(int x, int row) const { return bytes[std::size_t(row * width + x)]; }
    int u(int x, int row) const { return bytes[std::size_t(width * height + row * chromaWidth() + x)]; }
    int v(int x, int row) const {
        return bytes[std::size_t(width * height + chromaWidth() * ((height + 1) / 2) + row * chromaWidth() + x)];
    }
};

Planes convert(const std::vector<std::uint8_t>& rgba, int width, int height) {
    Planes planes{std::vector<std::uint8_t>(yuv420Bytes(width, height)), width, height};
    rgbaToYuv420(rgba.data(), width, height, planes.bytes.data());
    return planes;
}

// Flat colours give the textbook studio-range values of BT.601.
TEST(Yuv420, FlatColoursGiveTheirBt601Values) {
    struct Case {
        std::uint8_t r, g, b;
        int y, u, v;
    };
    // For red, Y = 16 + 219 × 0.299 ≈ 81.5 and U = 128 − 224 × 0.168736 ≈ 90.2, which the
    // conversion must give as 81 and 90.
    for (Case c : {Case{0, 0, 0, 16, 128, 128}, Case{255, 255, 255, 235, 128, 128}, Case{128, 128, 128, 126, 128, 128},
                   Case{255, 0, 0, 81, 90, 240}, Case{0, 255, 0, 145, 54, 34}, Case{0, 0, 255, 41, 240, 110}}) {
        std::vector<std::uint8_t> rgba;
        // Alpha steps by 40 and wraps as a byte, so the pixels differ in alpha while the expected
        // values stay fixed; equal results show alpha has no effect.
        for (int i = 0; i < 6 * 4; ++i) rgba.insert(rgba.end(), {c.r, c.g, c.b, std::uint8_t(i * 40)});
        const Planes p = convert(rgba, 6, 4);
        for (int row = 0; row < 4; ++row)
            for (int x = 0; x < 6; ++x) EXPECT_EQ(p.y(x, row), c.y) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        for (int row = 0; row < 2; ++row)
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(p.u(x, row), c.u) << int(c.r) << "," << int(c.g) << "," << int(c.b);
                EXPECT_EQ(p.v(x, row), c.v) << int(c.r) << "," << int(c.g) << "," << int(c.b);
            }
    }
}

// Noise, alpha included, at sizes that take the vector blocks, their remainder
// and odd edges: Y per pixel and U, V from the mean of each 2 x 2 block (an
// edge pixel standing for the one missing) within one level of the exact
// formulas.
TEST(Yuv420, NoiseStaysWithinOneLevelOfTheFormulas) {
    struct Size {
        int width, height;
    };
    std::uint32_t seed = 12345;
    for (Size s : {Size{1, 1}, Size{2, 2}, Size{3, 3}, Size{33, 17}, Size{64, 2}, Size{100, 7}}) {
        std::vector<std::uint8_t> rgba(std::size_t(s.width * s.height * 4));
        for (auto& byte : rgba) {
            // A 13, 17, 5 xorshift from a fixed seed, carried across sizes, gives the same noise
            // on every run; each byte takes the top eight bits of the state.
            seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
            byte = std::uint8_t(seed >> 24);
        }
        const Planes p = convert(rgba, s.width, s.height);
        auto channel = [&](int x, int row, int c) {
            // Clamping to the last column or row makes a missing neighbour repeat the edge pixel,
            // which is how odd-sized images fill their last 2 x 2 block.
            x = std::min(x, s.width - 1), row = std::min(row, s.height - 1);
            return double(rgba[std::size_t((row * s.width + x) * 4 + c)]);
        };
        for (int row = 0; row < s.height; ++row)
            for (int x = 0; x < s.width; ++x) {
                const double y = 16 + 219 * (0.299 * channel(x, row, 0) + 0.587 * channel(x, row, 1) +
                                             0.114 * channel(x, row, 2)) / 255;
                EXPECT_NEAR(p.y(x, row), y, 1.0) << s.width << "x" << s.height << " at " << x << "," << row;
            }
        for (int row = 0; row < (s.height + 1) / 2; ++row)
            for (int x = 0; x < (s.width + 1) / 2; ++x) {
                double mean[3];
                for (int c = 0; c < 3; ++c)
                    mean[c] = (channel(2 * x, 2 * row, c) + channel(2 * x + 1, 2 * row, c) +
                               channel(2 * x, 2 * row + 1, c) + channel(2 * x + 1, 2 * row + 1, c)) / 4;
                // Chroma uses the BT.601 weights scaled to 224 levels around 128, applied to the
                // mean of the block rather than to each pixel.
                const double u = 128 + 224 * (-0.168736 * mean[0] - 0.331264 * mean[1] + 0.5 * mean[2]) / 255;
                const double v = 128 + 224 * (0.5 * mean[0] - 0.418688 * mean[1] - 0.081312 * mean[2]) / 255;
                EXPECT_NEAR(p.u(x, row), u, 1.0) << s.width << "x" << s.height << " at " << x << "," << row;
                EXPECT_NEAR(p.v(x, row), v, 1.0) << s.width << "x" << s.height << " at " << x << "," << row;
            }
    }
}

}  // namespace
}  // namespace zemb
