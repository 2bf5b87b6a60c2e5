// Shared set-up of the GL device tests: a headless device on Mesa, quads,
// solid and patterned textures, and reading back the presented frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d/gl/gl_device.h"

namespace zemb::test {

struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

struct Rgb {
    int r, g, b;
};

// Whether two colours differ by at most `tolerance` in every channel.
bool near(const std::uint8_t* pixel, Rgb expected, int tolerance);
std::string describe(const std::uint8_t* pixel);

class GlFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Identity transforms, lighting off, stage 0 MODULATE(TEXTURE, DIFFUSE) with
    // point filtering, no blending, depth LESS with writes, identity ramp; then
    // Clear to `clear` and BeginScene.
    void beginFrame(std::uint32_t clear = 0xFF000000u);
    // EndScene, Present; the frame as presented.
    FrameImage endFrame();

    // A texture of size x size filled by `pixel(x, y)` (0xAARRGGBB), released at tear-down.
    IDirect3DTexture8* texture(UINT width, UINT height, const std::function<std::uint32_t(UINT, UINT)>& pixel,
                               D3DFORMAT format = D3DFMT_A8R8G8B8);
    IDirect3DTexture8* solid(std::uint32_t argb);
    // 2 x 2: red, green / blue, white.
    IDirect3DTexture8* quadrants();

    // Draws vertices as a triangle list (dynamic vertex buffer).
    void drawTriangles(const std::vector<Vertex>& vertices);
    // A quad from (x0, y0) to (x1, y1) in clip space, uv (u0, v0) at the top left
    // to (u1, v1) at the bottom right, normal (0, 0, -1); clockwise on screen
    // unless `counterClockwise`.
    void drawQuad(float x0, float y0, float x1, float y1, float z, bool counterClockwise = false, float u0 = 0,
                  float v0 = 0, float u1 = 1, float v1 = 1);
    void drawFullScreen(float z = 0.5f) { drawQuad(-1, -1, 1, 1, z); }

    std::unique_ptr<GlDevice> device;
    std::vector<IDirect3DTexture8*> textures;
    std::vector<IDirect3DVertexBuffer8*> buffers;
    FrameImage frame;
};

// A clip-space x or y for a D3D pixel coordinate of the 640 x 480 target.
float clipX(float pixelX);
float clipY(float pixelY);

}  // namespace zemb::test
