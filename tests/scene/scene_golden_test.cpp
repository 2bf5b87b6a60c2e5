// A small scene drawn by the offscreen device (headless, Mesa's software rasteriser)
// compared with a golden image. The frame is reduced to 80 x 60 block means
// (8 x 8 pixels each) so that rasteriser details do not matter; each channel
// of each block must lie within a small tolerance of the golden one.
//
// The golden image was taken from this renderer's own output, so it is a
// change detector: it says that the picture moved, not that it is right. The
// transforms, lights and passes behind it are checked against hand-worked
// values in scene_render_test.cpp.
//
// ZEMB_UPDATE_GOLDEN=1 rewrites the golden file from the current render.
// On a mismatch the full frame is written next to the test binary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/shell/fixed_render_states.h"
#include "platform/d3d/video.h"
#include "platform/image/png_writer.h"
#include "content/registry/register_operators.h"
#include "scene/scene_builder.h"
#include "scene/scene_record.h"
#include "scene/scene_render.h"
#include "texture/texture_store.h"
#include "support/scene_stream.h"

namespace zemb::test {
namespace {

constexpr int kBlock = 8;
constexpr int kTolerance = 8;
const std::string kGoldenPath = std::string(ZEMB_SOURCE_DIR) + "/tests/scene/golden/fixture_scene_80x60.ppm";

// Texture 0: a blue and white checker with opaque alpha; texture 1: a radial
// alpha spot (white, alpha falling off from the centre).
std::vector<std::uint8_t> fixtureImage(int k) {
    std::vector<std::uint8_t> bgra(256 * 256 * 4);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            std::uint8_t* p = &bgra[(y * 256 + x) * 4];
            if (k == 0) {
                const bool white = ((x / 32) + (y / 32)) % 2 == 0;
                p[0] = 255, p[1] = p[2] = white ? 255 : 60, p[3] = 255;
            } else {
                const int dx = x - 128, dy = y - 128;
                const int d = dx * dx + dy * dy;
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<std::uint8_t>(d >= 128 * 128 ? 0 : 255 - d * 255 / (128 * 128));
            }
        }
    return bgra;
}

// Camera at z = -6; a checkered box turned on two axes; a reddish light; a
// flat blended box (opacity 160) in front taking its alpha from the spot
// texture; an additive, reflection-mapped box to the upper right.
Bytes fixtureScene() {
    MaterialSpec checker;
    checker.diffuse = {255, 255, 255, 255};
    checker.ambient = {255, 40, 40, 40};
    checker.stages = {StageSpec{4, 0, 1, 1, 0, 0}};
    MaterialSpec glass;
    glass.diffuse = {255, 120, 255, 120};
    glass.opacity = 160;
    glass.blend = 3;
    glass.stages = {StageSpec{4, 0, 1, 1, 1, 1}};
    MaterialSpec shiny;
    shiny.diffuse = {255, 200, 120, 60};
    shiny.blend = 1;
    shiny.stages = {StageSpec{4, 4, 1, 1, 0, 0}};
    // MapTexCoordsOp mode 2 (planar by the dominant normal axis), scale / 32, offset / 128 - 1.
    auto planarMap = [](std::uint8_t slot, std::uint8_t scale, std::uint8_t offset) {
        return Bytes{24, slot, 2, scale, scale, offset, offset};
    };
    auto placed = [](std::uint8_t slot, Key position, Key angles) {
        return animatorOp(slot, {position}, {angles}, {{0, 1, 1, 1}});
    };
    return sceneStream(
        {checker, glass, shiny},
        {cameraObject(0, 6),
         ObjectSpec{boxOp(10, 10, 10, 0), {planarMap(1, 160, 128)}, {placed(1, {0, -0.5f, 0, 1}, {0, 0.5f, 0.7f, 0})}, 0},
         ObjectSpec{lightOp(0, {255, 80, 80}, {0, 0, 0}, {{0, 40}}), {}, {placed(2, {0, -2, 2, -3}, {0, 0, 0, 0})}, -1},
         ObjectSpec{boxOp(8, 5, 1, 1), {planarMap(3, 160, 192)}, {placed(3, {0, -0.9f, -0.6f, -2.5f}, {0, 0, 0, 0.3f})}, 1},
         ObjectSpec{boxOp(6, 6, 6, 2), {}, {placed(4, {0, 2.2f, 0.8f, 1}, {0, 0.3f, 0.3f, 0})}, 2}});
}

struct BlockImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

BlockImage blockMeans(const FrameImage& frame) {
    BlockImage out{frame.width / kBlock, frame.height / kBlock, {}};
    out.rgb.resize(static_cast<size_t>(out.width * out.height * 3));
    for (int by = 0; by < out.height; ++by)
        for (int bx = 0; bx < out.width; ++bx)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int y = 0; y < kBlock; ++y)
                    for (int x = 0; x < kBlock; ++x) sum += frame.pixel(bx * kBlock + x, by * kBlock + y)[c];
                out.rgb[(by * out.width + bx) * 3 + c] = static_cast<std::uint8_t>(sum / (kBlock * kBlock));
            }
    return out;
}

bool readPpm(const std::string& path, BlockImage& image) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    if (!(in >> magic >> image.width >> image.height >> maxValue) || magic != "P6" || maxValue != 255) return false;
    in.get();
    image.rgb.resize(static_cast<size_t>(image.width * image.height * 3));
    return static_cast<bool>(in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<long>(image.rgb.size())));
}

void writePpm(const std::string& path, const BlockImage& image) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << image.width << " " << image.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(image.rgb.data()), static_cast<long>(image.rgb.size()));
}

class SceneGoldenTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        device = createOffscreenDevice({}, &error);
        // make test installs Mesa: a missing device is a fault here, not a reason to skip.
        ASSERT_TRUE(device) << "no headless OpenGL 3.3: " << error;
        setRenderDevice(device.get());
        D3DCAPS8 caps{};
        device->GetDeviceCaps(&caps);
        setFixedRenderStates(*device, caps, 640, 480);
        registerAllOperators();
        resetTextureStore();
        for (int k = 0; k < 2; ++k) {
            const auto pixels = fixtureImage(k);
            textureStore().handles[k] = uploadImage(pixels.data(), 256, 256, false);
        }
    }
    void TearDown() override {
        if (!device) return;
        resetScenes();
        releaseTextureStore();
        setRenderDevice(nullptr);
        device.reset();
    }
    FrameImage drawAt(float time) {
        D3DGAMMARAMP ramp;
        for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<WORD>(i * 257);
        FrameImage frame;
        device->setFrameReader([&frame](const FrameImage& image) { frame = image; });
        device->Clear(0, nullptr, 7, 0, 1.0f, 0);
        device->BeginScene();
        device->SetGammaRamp(0, &ramp);
        render(0, time, 0);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        device->setFrameReader(nullptr);
        return frame;
    }
    std::unique_ptr<RenderDevice> device;
};

// Change detector (see the top of the file).
TEST_F(SceneGoldenTest, FixtureSceneMatchesTheGoldenImage) {
    const Bytes stream = fixtureScene();
    ASSERT_EQ(buildScene(*sceneRecord(0), SceneStream{stream.data(), stream.size()}), "");
    const FrameImage frame = drawAt(1.0f);
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    const BlockImage actual = blockMeans(frame);

    if (const char* update = std::getenv("ZEMB_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        writePpm(kGoldenPath, actual);
        writePng(std::string(ZEMB_BINARY_DIR) + "/scene_golden_actual.png", frame.width, frame.height,
                 frame.rgba.data());
        GTEST_SKIP() << "golden image rewritten: " << kGoldenPath;
    }
    BlockImage golden;
    ASSERT_TRUE(readPpm(kGoldenPath, golden)) << "cannot read " << kGoldenPath;
    ASSERT_EQ(golden.width, actual.width);
    ASSERT_EQ(golden.height, actual.height);
    int worst = 0, bad = 0;
    for (size_t i = 0; i < actual.rgb.size(); ++i) {
        const int d = std::abs(int(actual.rgb[i]) - int(golden.rgb[i]));
        worst = std::max(worst, d);
        bad += d > kTolerance;
    }
    if (bad) {
        const std::string base = std::string(ZEMB_BINARY_DIR) + "/scene_golden_actual";
        writePng(base + ".png", frame.width, frame.height, frame.rgba.data());
        writePpm(base + "_80x60.ppm", actual);
    }
    EXPECT_EQ(bad, 0) << "channels off by more than " << kTolerance << "; worst " << worst;
}

TEST_F(SceneGoldenTest, FixtureSceneShowsGeometry) {
    const Bytes stream = fixtureScene();
    ASSERT_EQ(buildScene(*sceneRecord(0), SceneStream{stream.data(), stream.size()}), "");
    const FrameImage frame = drawAt(1.0f);
    int lit = 0;
    for (int y = 0; y < frame.height; y += 4)
        for (int x = 0; x < frame.width; x += 4) lit += frame.pixel(x, y)[0] + frame.pixel(x, y)[1] > 40;
    EXPECT_GT(lit, 2000);  // a good part of the 19,200 samples shows geometry
}

}  // namespace
}  // namespace zemb::test
