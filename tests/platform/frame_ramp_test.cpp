// The gamma ramp on a frame in memory: the levels a display would show, the
// channels in their places, and the copy into RGBA rows without padding.
#include <gtest/gtest.h>

#include <vector>

#include "platform/d3d/frame_ramp.h"

namespace zemb {
namespace {

D3DGAMMARAMP testRamp() {
    D3DGAMMARAMP ramp{};
    for (int i = 0; i < 256; ++i) {
        ramp.red[i] = WORD(65535 - i * 257);  // inverted
        ramp.green[i] = WORD(i * 257);        // identity
        ramp.blue[i] = WORD(i * 128);         // half, rounded to the nearest level
    }
    return ramp;
}

TEST(FrameRamp, LevelsAreTheNearestEightBitValues) {
    const RampTables tables = rampTables(testRamp());
    struct Case { int in; int red, green, blue; };
    for (const Case c : {Case{0, 255, 0, 0}, Case{1, 254, 1, 0}, Case{128, 127, 128, 64}, Case{255, 0, 255, 127}}) {
        EXPECT_EQ(tables.red[c.in], c.red) << c.in;
        EXPECT_EQ(tables.green[c.in], c.green) << c.in;
        EXPECT_EQ(tables.blue[c.in], c.blue) << c.in;
    }
}

TEST(FrameRamp, AppliesInPlaceAndCopiesRowsByPitch) {
    // Two rows of two pixels, stored blue, green, red, x, with 4 bytes of padding a row.
    std::vector<std::uint8_t> frame = {10, 20, 30, 0, 40, 50, 60, 0, 9, 9, 9, 9,
                                       70, 80, 90, 0, 100, 110, 120, 0, 9, 9, 9, 9};
    const RampTables tables = rampTables(testRamp());
    std::vector<std::uint8_t> rgba(16);
    copyBgrxToRgba(frame.data(), 12, 2, 2, &tables, rgba.data());
    EXPECT_EQ(rgba, (std::vector<std::uint8_t>{225, 20, 5, 255, 195, 50, 20, 255, 165, 80, 35, 255, 135, 110, 50, 255}));

    applyRampToBgrx(frame.data(), 12, 2, 2, tables);
    std::vector<std::uint8_t> plain(16);
    copyBgrxToRgba(frame.data(), 12, 2, 2, nullptr, plain.data());
    EXPECT_EQ(plain, rgba);
    EXPECT_EQ(frame[8], 9);  // padding untouched
}

TEST(FrameRamp, TheIdentityRampLeavesEveryLevel) {
    D3DGAMMARAMP ramp{};
    for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = WORD(i * 257);
    const RampTables tables = rampTables(ramp);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(tables.red[i], i);
        EXPECT_EQ(tables.green[i], i);
        EXPECT_EQ(tables.blue[i], i);
    }
}

}  // namespace
}  // namespace zemb
