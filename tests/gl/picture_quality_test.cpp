// Back buffers of other sizes, frames filtered down for supersampled capture,
// frames read back overlapped with the next, and multisampling.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d/gl/gl_device.h"
#include "support/sphere_picture.h"

namespace zemb::test {
namespace {

std::unique_ptr<GlDevice> makeDevice(UINT width, UINT height, UINT samples = 0) {
    GlDeviceSettings settings;
    settings.backBufferWidth = width;
    settings.backBufferHeight = height;
    settings.multiSamples = samples;
    std::string error;
    auto device = GlDevice::createHeadless(&error, settings);
    EXPECT_TRUE(device) << error;
    return device;
}

// Clears the target to black, then the given rectangles to `colour`, and presents.
FrameImage presentRects(GlDevice& device, const std::vector<D3DRECT>& rects, D3DCOLOR colour, int downsample = 1) {
    FrameImage frame;
    EXPECT_TRUE(device.setFrameReader([&frame](const FrameImage& image) { frame = image; }, downsample));
    device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    if (!rects.empty()) device.Clear(DWORD(rects.size()), rects.data(), D3DCLEAR_TARGET, colour, 1.0f, 0);
    device.Present(nullptr, nullptr, nullptr, nullptr);
    device.setFrameReader(nullptr);
    return frame;
}

// Every odd column (or row) of a width x height target.
std::vector<D3DRECT> stripes(int width, int height, bool columns) {
    std::vector<D3DRECT> rects;
    const int count = columns ? width : height;
    for (int i = 1; i < count; i += 2)
        rects.push_back(columns ? D3DRECT{i, 0, i + 1, height} : D3DRECT{0, i, width, i + 1});
    return rects;
}

TEST(PictureSizes, FramesComeAtTheBackBufferSize) {
    struct Case {
        UINT width, height;
    };
    for (Case c : {Case{1280, 720}, Case{1920, 1080}, Case{320, 240}, Case{800, 450}}) {
        auto device = makeDevice(c.width, c.height);
        ASSERT_TRUE(device);
        const FrameImage frame = presentRects(*device, {D3DRECT{0, 0, 2, 2}}, 0xFFFF0000u);
        EXPECT_EQ(frame.width, int(c.width));
        EXPECT_EQ(frame.height, int(c.height));
        ASSERT_EQ(frame.rgba.size(), size_t(c.width) * c.height * 4);
        EXPECT_EQ(frame.pixel(1, 1)[0], 255) << "row 0 at the top";
        EXPECT_EQ(frame.pixel(int(c.width) - 1, int(c.height) - 1)[0], 0);
    }
}

TEST(PictureSizes, TheGammaRampAppliesAtAnySize) {
    auto device = makeDevice(1280, 720);
    ASSERT_TRUE(device);
    D3DGAMMARAMP ramp;
    for (int i = 0; i < 256; ++i) {
        ramp.red[i] = WORD((255 - i) * 257);  // red inverted
        ramp.green[i] = ramp.blue[i] = WORD(i * 257);
    }
    device->SetGammaRamp(0, &ramp);
    const FrameImage frame = presentRects(*device, {D3DRECT{1200, 700, 1280, 720}}, 0xFF204080u);
    EXPECT_EQ(frame.pixel(10, 10)[0], 255);
    EXPECT_EQ(frame.pixel(1279, 719)[0], 255 - 0x20);
    EXPECT_EQ(frame.pixel(1279, 719)[1], 0x40);
    EXPECT_EQ(frame.pixel(1279, 719)[2], 0x80);
}

// The top layer (a text overlay) goes over the frame after the ramp: a ramp
// that turns the whole picture black leaves the layer's pixels as they are.
TEST(PictureSizes, TheTopLayerGoesOverTheRampedFrame) {
    auto device = makeDevice(320, 240);
    ASSERT_TRUE(device);
    D3DGAMMARAMP black{};
    device->SetGammaRamp(0, &black);
    // Blue, green, red, alpha: opaque white, half-covering red, clear, opaque blue;
    // a second row of opaque green. Wider than the frame: clipped.
    TopLayer layer;
    layer.width = 400;
    layer.height = 2;
    layer.bgra.assign(size_t(layer.width) * 2 * 4, 0);
    const std::uint8_t firstRow[] = {255, 255, 255, 255, 0, 0, 255, 128, 90, 90, 90, 0, 255, 0, 0, 255};
    std::copy(std::begin(firstRow), std::end(firstRow), layer.bgra.begin());
    for (int x = 0; x < layer.width; ++x) {
        layer.bgra[size_t(layer.width + x) * 4 + 1] = 255;
        layer.bgra[size_t(layer.width + x) * 4 + 3] = 255;
    }
    device->setTopLayer(layer);
    struct Case {
        int x, y;
        std::uint8_t r, g, b;
    };
    const Case cases[] = {{0, 0, 255, 255, 255}, {1, 0, 128, 0, 0}, {2, 0, 0, 0, 0}, {3, 0, 0, 0, 255},
                          {4, 0, 0, 0, 0},       {0, 1, 0, 255, 0}, {319, 1, 0, 255, 0}, {0, 2, 0, 0, 0}};
    const FrameImage frame = presentRects(*device, {D3DRECT{0, 0, 320, 240}}, 0xFF808080u);
    ASSERT_EQ(frame.width, 320);
    for (const Case& c : cases) {
        const std::uint8_t* p = frame.pixel(c.x, c.y);
        EXPECT_EQ(p[0], c.r) << c.x << ", " << c.y;
        EXPECT_EQ(p[1], c.g) << c.x << ", " << c.y;
        EXPECT_EQ(p[2], c.b) << c.x << ", " << c.y;
    }
    device->setTopLayer(TopLayer{});
    const FrameImage plain = presentRects(*device, {D3DRECT{0, 0, 320, 240}}, 0xFF808080u);
    EXPECT_EQ(plain.pixel(0, 0)[0], 0) << "an empty layer removes it";
    EXPECT_EQ(plain.pixel(0, 1)[1], 0);
}

TEST(Downsampling, FactorsMustDivideTheFrame) {
    auto device = makeDevice(640, 480);
    ASSERT_TRUE(device);
    struct Case {
        int factor;
        bool accepted;
    };
    for (Case c : {Case{1, true}, Case{2, true}, Case{4, true}, Case{0, false}, Case{-2, false}, Case{7, false},
                   Case{3, false} /* 640 is not a multiple of 3 */}) {
        EXPECT_EQ(device->setFrameReader([](const FrameImage&) {}, c.factor), c.accepted) << c.factor;
    }
    EXPECT_TRUE(device->setFrameReader(nullptr, 5)) << "stopping the reader needs no factor";
}

// Averages in linear light: one-pixel black and white stripes filtered down
// give the display value of half the light (188), not the mean of the values (128).
TEST(Downsampling, FiltersInLinearLightWithATent) {
    struct Case {
        int factor;
        bool columns;
    };
    for (Case c : {Case{2, true}, Case{2, false}, Case{4, true}, Case{4, false}}) {
        const int width = 160 * c.factor, height = 120 * c.factor;
        auto device = makeDevice(UINT(width), UINT(height));
        ASSERT_TRUE(device);
        const FrameImage frame = presentRects(*device, stripes(width, height, c.columns), 0xFFFFFFFFu, c.factor);
        ASSERT_EQ(frame.width, 160);
        ASSERT_EQ(frame.height, 120);
        for (int y = 1; y < 119; y += 13)
            for (int x = 1; x < 159; x += 11)
                EXPECT_NEAR(frame.pixel(x, y)[0], 188, 1) << c.factor << " at " << x << ", " << y;
    }
}

TEST(Downsampling, KeepsFlatColoursAndSharpEdgesBetweenOutputPixels) {
    auto device = makeDevice(640, 480);
    ASSERT_TRUE(device);
    // The left half red-ish, the right half black: filtered by 2, the colour
    // stays exact away from the edge, and the tent blends only the two columns beside it.
    const FrameImage frame = presentRects(*device, {D3DRECT{0, 0, 320, 480}}, 0xFFC86432u, 2);
    ASSERT_EQ(frame.width, 320);
    EXPECT_NEAR(frame.pixel(10, 100)[0], 0xC8, 1);
    EXPECT_NEAR(frame.pixel(10, 100)[1], 0x64, 1);
    EXPECT_NEAR(frame.pixel(10, 100)[2], 0x32, 1);
    EXPECT_NEAR(frame.pixel(158, 100)[0], 0xC8, 1);
    EXPECT_GT(frame.pixel(159, 100)[0], 0x64);
    EXPECT_LT(frame.pixel(159, 100)[0], 0xC7);
    EXPECT_GT(frame.pixel(160, 100)[0], 0);
    EXPECT_EQ(frame.pixel(161, 100)[0], 0);
}

// Frame k of a short sequence: a rectangle that moves and changes colour.
void drawSequenceFrame(GlDevice& device, int k) {
    device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    const D3DRECT rect{4 * k, 2 * k, 4 * k + 24, 2 * k + 10};
    device.Clear(1, &rect, D3DCLEAR_TARGET, 0xFF000000u | D3DCOLOR(40 * k + 30) << 16 | D3DCOLOR(255 - 30 * k), 1.0f, 0);
    device.Present(nullptr, nullptr, nullptr, nullptr);
}

// Overlapped, each frame reaches the reader during the next Present and the
// last when flushed, with the bytes it has when read at its own Present;
// filtered frames alike. A new reader forgets the frame still being read.
TEST(OverlappedReadBack, EachFrameComesAtTheNextPresentWithTheSameBytes) {
    constexpr int kFrames = 5;
    for (int downsample : {1, 2}) {
        auto device = makeDevice(128, 96);
        ASSERT_TRUE(device);
        std::vector<FrameImage> atPresent, overlapped;
        device->setFrameReader([&](const FrameImage& image) { atPresent.push_back(image); }, downsample);
        for (int k = 0; k < kFrames; ++k) drawSequenceFrame(*device, k);
        ASSERT_TRUE(device->setFrameReader([&](const FrameImage& image) { overlapped.push_back(image); },
                                           downsample, FrameReadTiming::Overlapped));
        for (int k = 0; k < kFrames; ++k) {
            drawSequenceFrame(*device, k);
            EXPECT_EQ(overlapped.size(), std::size_t(k)) << "frame " << k << " is still being read";
        }
        device->flushFrameReader();
        device->flushFrameReader();
        ASSERT_EQ(overlapped.size(), std::size_t(kFrames)) << "the last once, by the first flush";
        for (int k = 0; k < kFrames; ++k) {
            EXPECT_EQ(overlapped[k].width, 128 / downsample);
            EXPECT_EQ(overlapped[k].height, 96 / downsample);
            EXPECT_TRUE(overlapped[k].rgba == atPresent[k].rgba) << "frame " << k << ", downsample " << downsample;
        }
        EXPECT_FALSE(atPresent[1].rgba == atPresent[2].rgba) << "the frames differ";

        drawSequenceFrame(*device, 0);
        device->setFrameReader([&](const FrameImage& image) { overlapped.push_back(image); }, downsample,
                               FrameReadTiming::Overlapped);
        device->flushFrameReader();
        EXPECT_EQ(overlapped.size(), std::size_t(kFrames));
        device->setFrameReader(nullptr);
    }
}

// How many pixels of a white sphere's outline are neither black nor white.
int blendedPixels(const FrameImage& frame) {
    int blended = 0;
    for (std::size_t i = 0; i < frame.rgba.size(); i += 4) blended += frame.rgba[i] > 20 && frame.rgba[i] < 235;
    return blended;
}

TEST(Multisampling, SmoothsEdgesOnlyWhenAskedFor) {
    for (UINT samples : {0u, 4u}) {
        auto device = makeDevice(640, 480, samples);
        ASSERT_TRUE(device);
        FrameImage frame;
        device->setFrameReader([&frame](const FrameImage& image) { frame = image; });
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        ASSERT_TRUE(drawWhiteSphere(*device, 640, 480, 6.0f, 1.5f));
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        ASSERT_EQ(frame.width, 640);
        if (samples == 0)
            EXPECT_EQ(blendedPixels(frame), 0);
        else
            EXPECT_GT(blendedPixels(frame), 300) << "the outline is about 1,000 pixels long";
    }
}

TEST(Multisampling, MoreSamplesThanGlOffersFail) {
    GlDeviceSettings settings;
    settings.multiSamples = 64;
    std::string error;
    EXPECT_FALSE(GlDevice::createHeadless(&error, settings));
    EXPECT_NE(error.find("samples per pixel"), std::string::npos) << error;
}

}  // namespace
}  // namespace zemb::test
