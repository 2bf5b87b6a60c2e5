// toRgba8: the texture formats as 8-bit RGBA, as the WebGL 2 device uploads them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/d3d/gl/gl_resources.h"

namespace zemb::test {
namespace {

// One parameter per pixel format. The pixel bytes are converted with a count of 1 and the whole
// returned vector is compared with expected, so a result of the wrong length also fails.
struct Rgba8Case {
    const char* name;
    D3DFORMAT format;
    // Passed straight through as toRgba8's second argument. The X8R8G8B8 case sets it and expects
    // alpha 0xFF although the stored byte is 0x00.
    bool opaque;
    std::vector<BYTE> pixel;     // one pixel as it lies in memory
    std::vector<BYTE> expected;  // R, G, B, A
};

class Rgba8 : public ::testing::TestWithParam<Rgba8Case> {};

TEST_P(Rgba8, ConvertsOnePixel) {
    const Rgba8Case& c = GetParam();
    EXPECT_EQ(toRgba8(c.format, c.opaque, c.pixel.data(), 1), c.expected);
}

// The name field becomes the test name. In the A4R4G4B4 case, bytes 0x84, 0x2F read low byte first
// give 0x2F84. That is A 2, R F, G 8, B 4, and each nibble is widened by 17 to 0x22, 0xFF, 0x88,
// 0x44.
INSTANTIATE_TEST_SUITE_P(
    Formats, Rgba8,
    ::testing::Values(
        Rgba8Case{"A8R8G8B8", D3DFMT_A8R8G8B8, false, {0x10, 0x20, 0x30, 0x40}, {0x30, 0x20, 0x10, 0x40}},
        Rgba8Case{"X8R8G8B8KeepsNoAlpha", D3DFMT_X8R8G8B8, true, {0x10, 0x20, 0x30, 0x00}, {0x30, 0x20, 0x10, 0xFF}},
        Rgba8Case{"R5G6B5White", D3DFMT_R5G6B5, true, {0xFF, 0xFF}, {255, 255, 255, 255}},
        Rgba8Case{"R5G6B5Red", D3DFMT_R5G6B5, true, {0x00, 0xF8}, {255, 0, 0, 255}},
        Rgba8Case{"R5G6B5HalfGreen", D3DFMT_R5G6B5, true, {0x00, 0x04}, {0, 130, 0, 255}},  // 32 / 63 x 255 = 129.5
        Rgba8Case{"A1R5G5B5Blue", D3DFMT_A1R5G5B5, false, {0x1F, 0x80}, {0, 0, 255, 255}},
        Rgba8Case{"A1R5G5B5Transparent", D3DFMT_A1R5G5B5, false, {0x1F, 0x00}, {0, 0, 255, 0}},
        Rgba8Case{"X1R5G5B5Opaque", D3DFMT_X1R5G5B5, true, {0x00, 0x7C}, {255, 0, 0, 255}},
        Rgba8Case{"A4R4G4B4", D3DFMT_A4R4G4B4, false, {0x84, 0x2F}, {0xFF, 0x88, 0x44, 0x22}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Rgba8Rows, ConvertsEveryPixelInOrder) {
    const std::vector<BYTE> bgra{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(toRgba8(D3DFMT_A8R8G8B8, false, bgra.data(), 2), (std::vector<BYTE>{3, 2, 1, 4, 7, 6, 5, 8}));
    EXPECT_TRUE(toRgba8(D3DFMT_A8R8G8B8, false, bgra.data(), 0).empty());
}

}  // namespace
}  // namespace zemb::test
