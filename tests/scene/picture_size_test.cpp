// The picture at another size: a scene with a sphere drawn by the offscreen device
// (headless, Mesa's software rasteriser) into a 640 x 480 and a 1280 x 720
// back buffer, each with the projection of a mode of its own size. Both show
// the same horizontal field of view: the 1280 x 720 frame is the middle 720
// rows of the 640 x 480 frame scaled to 1280 wide. Compared as means of
// blocks (16 x 16 pixels at 1280 x 720, 8 x 8 at 640 x 480).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/shell/fixed_render_states.h"
#include "content/registry/register_operators.h"
#include "platform/d3d/video.h"
#include "platform/image/png_writer.h"
#include "scene/scene_builder.h"
#include "scene/scene_record.h"
#include "scene/scene_render.h"
#include "support/scene_stream.h"
#include "support/sphere_picture.h"
#include "texture/texture_store.h"

namespace zemb::test {
namespace {

// A blue and white checker.
std::vector<std::uint8_t> checkerImage() {
    std::vector<std::uint8_t> bgra(256 * 256 * 4);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            std::uint8_t* p = &bgra[(y * 256 + x) * 4];
            const bool white = ((x / 32) + (y / 32)) % 2 == 0;
            p[0] = 255, p[1] = p[2] = white ? 255 : 60, p[3] = 255;
        }
    return bgra;
}

// Camera at z = -6; a checkered sphere of radius 1.5 at the origin, turned a
// little; a white light above and to the left.
Bytes sphereScene() {
    MaterialSpec checker;
    checker.diffuse = {255, 255, 255, 255};
    checker.ambient = {255, 60, 60, 60};
    checker.stages = {StageSpec{4, 0, 1, 1, 0, 0}};
    const Bytes planarMap{24, 1, 2, 160, 160, 128, 128};
    const Bytes sphere{17, 15, 3, 128};
    return sceneStream(
        {checker},
        {cameraObject(0, 6),
         ObjectSpec{sphere, {planarMap}, {animatorOp(1, {{0, 0, 0, 0}}, {{0, 0.4f, 0.6f, 0}}, {{0, 1, 1, 1}})}, 0},
         ObjectSpec{lightOp(0, {255, 255, 255}, {0, 0, 0}, {{0, 40}}), {},
                    {animatorOp(2, {{0, -3, 3, -4}}, {{0, 0, 0, 0}}, {{0, 1, 1, 1}})}, -1}});
}

// One frame of the scene on a device of width x height with the projection of
// a mode of that size.
FrameImage renderSphereScene(int width, int height, std::string* error) {
    OffscreenDeviceSettings settings;
    settings.width = UINT(width);
    settings.height = UINT(height);
    std::unique_ptr<RenderDevice> device = createOffscreenDevice(settings, error);
    if (!device) return {};
    setRenderDevice(device.get());
    D3DCAPS8 caps{};
    device->GetDeviceCaps(&caps);
    setFixedRenderStates(*device, caps, width, height);
    registerAllOperators();
    resetTextureStore();
    const auto pixels = checkerImage();
    textureStore().handles[0] = uploadImage(pixels.data(), 256, 256, false);
    const Bytes stream = sphereScene();
    FrameImage frame;
    if (const std::string built = buildScene(*sceneRecord(0), SceneStream{stream.data(), stream.size()});
        !built.empty()) {
        *error = built;
    } else {
        device->setFrameReader([&frame](const FrameImage& image) { frame = image; });
        device->Clear(0, nullptr, 7, 0, 1.0f, 0);
        device->BeginScene();
        render(0, 1.0f, 0);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        device->setFrameReader(nullptr);
    }
    resetScenes();
    releaseTextureStore();
    setRenderDevice(nullptr);
    return frame;
}

// Mean of channel c over the block of size x size pixels at (x, y).
int blockMean(const FrameImage& frame, int x, int y, int size, int c) {
    int sum = 0;
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) sum += frame.pixel(x + i, y + j)[c];
    return sum / (size * size);
}

TEST(PictureSize, A1280x720FrameIsTheMiddleOfThe640x480FrameScaledUp) {
    std::string error;
    const FrameImage small = renderSphereScene(640, 480, &error);
    ASSERT_EQ(small.width, 640) << error;
    const FrameImage large = renderSphereScene(1280, 720, &error);
    ASSERT_EQ(large.width, 1280) << error;
    ASSERT_EQ(large.height, 720);

    // 640 x 480 scaled by 2 is 1280 x 960: its middle 720 rows are rows 60 to 419 of the small frame.
    int worst = 0, off = 0, lit = 0;
    for (int by = 0; by < 720 / 16; ++by)
        for (int bx = 0; bx < 1280 / 16; ++bx)
            for (int c = 0; c < 3; ++c) {
                const int a = blockMean(large, bx * 16, by * 16, 16, c);
                const int b = blockMean(small, bx * 8, 60 + by * 8, 8, c);
                worst = std::max(worst, std::abs(a - b));
                off += std::abs(a - b) > 8;
                lit += a > 40;
            }
    if (off > 0) {
        writePng(std::string(ZEMB_BINARY_DIR) + "/picture_size_640x480.png", 640, 480, small.rgba.data());
        writePng(std::string(ZEMB_BINARY_DIR) + "/picture_size_1280x720.png", 1280, 720, large.rgba.data());
    }
    EXPECT_GT(lit, 1000) << "the sphere is in the picture";
    // Block means along the sphere's outline and where the texture is finely
    // striped differ a little with the sampling: at most 1 % of them, by a little.
    EXPECT_LE(worst, 24);
    EXPECT_LE(off, 108) << "of " << 80 * 45 * 3 << " block channels; worst " << worst;

    // The sphere is as wide in both (half the width), round in both.
    const LitBounds s = litBounds(small.rgba.data(), 640, 480, 20);
    const LitBounds l = litBounds(large.rgba.data(), 1280, 720, 20);
    EXPECT_NEAR(double(l.width()) / double(s.width()), 2.0, 0.03);
    EXPECT_NEAR(double(s.width()) / double(s.height()), 1.0, 0.03);
    EXPECT_NEAR(double(l.width()) / double(l.height()), 1.0, 0.03);
}

}  // namespace
}  // namespace zemb::test
