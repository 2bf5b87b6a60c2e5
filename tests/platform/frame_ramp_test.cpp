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

// The layer over a frame: out = (layer x a + frame x (255 - a)) / 255, rounded;
// each channel to its place in either byte order; clipped to the frame.
TEST(FrameRamp, TheTopLayerBlendsOverTheFrameByItsAlpha) {
    // Layer 3 x 2 (blue, green, red, alpha) over a frame 2 x 1.
    TopLayer layer;
    layer.width = 3;
    layer.height = 2;
    layer.bgra = {200, 100, 50, 255, /**/ 0, 0, 255, 51, /**/ 9, 9, 9, 255,
                  9,   9,   9,  255, /**/ 9, 9, 9,   255, /**/ 9, 9, 9, 255};
    // Frame pixels: blue 10, green 20, red 30 | blue 100, green 100, red 100; 4 bytes of padding.
    std::vector<std::uint8_t> bgrx = {10, 20, 30, 7, 100, 100, 100, 7, 1, 2, 3, 4};
    blendTopLayerBgrx(bgrx.data(), 12, 2, 1, layer);
    // Second pixel: red (255 x 51 + 100 x 204) / 255 = 131; blue and green 100 x 204 / 255 = 80.
    EXPECT_EQ(bgrx, (std::vector<std::uint8_t>{200, 100, 50, 7, 80, 80, 131, 7, 1, 2, 3, 4}));

    FrameImage frame;
    frame.width = 2;
    frame.height = 1;
    frame.rgba = {30, 20, 10, 255, 100, 100, 100, 255};
    blendTopLayer(frame, layer);
    EXPECT_EQ(frame.rgba, (std::vector<std::uint8_t>{50, 100, 200, 255, 131, 80, 80, 255}));

    const std::vector<std::uint8_t> before = frame.rgba;
    blendTopLayer(frame, TopLayer{});
    layer.bgra.resize(8);  // fewer bytes than its size says: ignored
    blendTopLayer(frame, layer);
    EXPECT_EQ(frame.rgba, before);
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

// A viewer's model of a device with a display ramp: the display shows each
// presented level through the ramp it holds; the frame carries the ramp when
// the routing says so, and the layer (white, opaque) goes on after that.
struct RampedScreen {
    RampRouting routing;
    D3DGAMMARAMP display = identityRamp();
    int displayChanges = 0;

    static D3DGAMMARAMP identityRamp() {
        D3DGAMMARAMP ramp{};
        for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = WORD(i * 257);
        return ramp;
    }
    // Presents a frame of `level` (on every channel) under `ramp`, with or without
    // the layer; what the viewer sees of the picture and, if shown, of the layer's pixel.
    std::pair<RampTables, int> present(const D3DGAMMARAMP& ramp, bool layer, int level) {
        if (auto given = routing.update(ramp, layer)) {
            display = *given;
            ++displayChanges;
        }
        const RampTables frameRamp = rampTables(ramp), shown = rampTables(display);
        const int framed = routing.rampOnFrame() ? frameRamp.red[level] : level;
        RampTables seen{};
        seen.red[level] = shown.red[framed];
        return {seen, layer ? shown.red[255] : -1};
    }
};

TEST(FrameRamp, TheDisplayHandsTheRampToTheFrameWhileALayerIsShown) {
    const D3DGAMMARAMP dark = testRamp();  // red inverted: level 40 shows as 215
    const D3DGAMMARAMP identity = RampedScreen::identityRamp();
    struct Step {
        const D3DGAMMARAMP* ramp;
        bool layer;
        bool onFrame;        // the frame carries the ramp
        int displayChanges;  // SetGammaRamp calls on the display so far
    };
    // A lockable back buffer: the layer moves the ramp to the frame and back.
    RampedScreen lockable{RampRouting(true, true)};
    const Step steps[] = {
        {&dark, false, false, 1},      {&dark, false, false, 1},  // unchanged: the display is not set again
        {&dark, true, true, 2},        {&dark, true, true, 2},      {&identity, true, true, 2},
        {&dark, true, true, 2},        {&dark, false, false, 3},    {&identity, false, false, 4},
    };
    int n = 0;
    for (const Step& step : steps) {
        const auto [seen, layerPixel] = lockable.present(*step.ramp, step.layer, 40);
        const int expectedPicture = step.ramp == &dark ? 255 - 40 : 40;
        EXPECT_EQ(seen.red[40], expectedPicture) << "step " << n;
        if (step.layer) {
            EXPECT_EQ(layerPixel, 255) << "step " << n << ": the layer is tinted";
        }
        EXPECT_EQ(lockable.routing.rampOnFrame(), step.onFrame) << "step " << n;
        EXPECT_EQ(lockable.displayChanges, step.displayChanges) << "step " << n;
        ++n;
    }
    // A back buffer that cannot be locked (multisampled) cannot carry the ramp:
    // it stays on the display; the picture is right, the layer tinted.
    RampedScreen multisampled{RampRouting(true, false)};
    const auto [seen, layerPixel] = multisampled.present(dark, true, 40);
    EXPECT_EQ(seen.red[40], 255 - 40);
    EXPECT_FALSE(multisampled.routing.rampOnFrame());
    EXPECT_EQ(layerPixel, 0);
    // Without a display ramp the frame always carries it and the display is never set.
    RampedScreen window{RampRouting(false, true)};
    for (bool layer : {false, true}) {
        const auto [picture, pixel] = window.present(dark, layer, 40);
        EXPECT_EQ(picture.red[40], 255 - 40);
        EXPECT_TRUE(window.routing.rampOnFrame());
    }
    EXPECT_EQ(window.displayChanges, 0);
}

TEST(FrameRamp, AResetDeviceGetsItsDisplayRampAgain) {
    RampRouting routing(true, true);
    const D3DGAMMARAMP dark = testRamp();
    ASSERT_TRUE(routing.update(dark, false));
    EXPECT_FALSE(routing.update(dark, false));
    routing.forget();
    const auto again = routing.update(dark, false);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->red[10], dark.red[10]);
}

}  // namespace
}  // namespace zemb
