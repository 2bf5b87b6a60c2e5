/*
 * Implements the GL test fixture. SetUp creates a headless device and installs a frame reader that
 * copies each presented image into frame. A test calls beginFrame to reset state and clear, draws
 * through drawQuad, which calls drawTriangles, and calls endFrame, whose Present refills frame.
 * Every texture and vertex buffer made here is recorded and released at tear-down after the stages
 * are unbound. The free helpers compare or print a pixel's first three bytes and map 640 x 480
 * pixel coordinates to clip space.
 */
#include "gl_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zemb::test {

// Only bytes 0 to 2 are compared, so alpha never affects the result; the bytes are promoted to
// int, so the differences can go negative before std::abs.
bool near(const std::uint8_t* p, Rgb e, int tolerance) {
    return std::abs(p[0] - e.r) <= tolerance && std::abs(p[1] - e.g) <= tolerance && std::abs(p[2] - e.b) <= tolerance;
}

// Three values of at most 255 fit easily in 48 characters.
std::string describe(const std::uint8_t* p) {
    char text[48];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", p[0], p[1], p[2]);
    return text;
}

// clipX maps pixel 0 to -1, 320 to 0 and 640 to 1, so 100 gives 100 / 320 - 1 = -0.6875; clipY
// flips the axis, so pixel row 0 gives 1 and row 480 gives -1.
float clipX(float pixelX) { return pixelX / 320.0f - 1.0f; }
float clipY(float pixelY) { return 1.0f - pixelY / 240.0f; }

void GlFixture::SetUp() {
    std::string error;
    device = GlDevice::createHeadless(&error);
    ASSERT_TRUE(device) << "no headless OpenGL 3.3 core device: " << error;
    device->setFrameReader([this](const FrameImage& image) { frame = image; });
}

// All eight stages are unbound before the textures are released, so the device holds no binding to
// a freed texture; the device itself goes last.
void GlFixture::TearDown() {
    if (!device) return;
    for (DWORD stage = 0; stage < 8; ++stage) device->SetTexture(stage, nullptr);
    for (auto* t : textures) t->Release();
    for (auto* b : buffers) b->Release();
    device.reset();
}

// Only the state listed here is reset; tests that change cull mode, fill mode or blending restore
// those themselves.
void GlFixture::beginFrame(std::uint32_t clear) {
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1;
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &identity);
    device->SetRenderState(D3DRS_LIGHTING, 0);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    D3DGAMMARAMP ramp;
    // i * 257 spreads 0..255 over the full 16-bit range: 255 * 257 = 65535.
    for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = WORD(i * 257);
    device->SetGammaRamp(0, &ramp);
    // Clearing depth to 1.0 lets the first draw pass the LESS test set above.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, clear, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
}

// frame is filled by the reader during Present; if Present never called it, the previous frame
// would be returned, so the size checks only confirm a 640 x 480 image.
FrameImage GlFixture::endFrame() {
    EXPECT_EQ(device->EndScene(), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 480);
    return frame;
}

// Creates one managed mip level. Returns null, after recording a failure, if creation fails. Rows
// are addressed through Pitch because a locked row may be wider than width times the texel size.
IDirect3DTexture8* GlFixture::texture(UINT width, UINT height, const std::function<std::uint32_t(UINT, UINT)>& pixel,
                                      D3DFORMAT format) {
    IDirect3DTexture8* t = nullptr;
    EXPECT_EQ(device->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &t), D3D_OK);
    if (!t) return nullptr;
    textures.push_back(t);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Only the two 32-bit formats take the full value; any other format gets the low 16 bits of
    // pixel(x, y), so callers must pass values already packed for that format.
    const bool wide = format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) {
            auto* row = static_cast<std::uint8_t*>(locked.pBits) + size_t(y) * size_t(locked.Pitch);
            const std::uint32_t p = pixel(x, y);
            if (wide) {
                std::memcpy(row + x * 4, &p, 4);
            } else {
                const std::uint16_t word = std::uint16_t(p);
                std::memcpy(row + x * 2, &word, 2);
            }
        }
    t->UnlockRect(0);
    return t;
}

IDirect3DTexture8* GlFixture::solid(std::uint32_t argb) {
    return texture(2, 2, [argb](UINT, UINT) { return argb; });
}

IDirect3DTexture8* GlFixture::quadrants() {
    return texture(2, 2, [](UINT x, UINT y) -> std::uint32_t {
        if (y == 0) return x == 0 ? 0xFFFF0000u : 0xFF00FF00u;
        return x == 0 ? 0xFF0000FFu : 0xFFFFFFFFu;
    });
}

// Draws vertices.size() / 3 triangles, so any leftover vertices are ignored. The buffer stays
// bound as stream source 0 and is only released at tear-down.
void GlFixture::drawTriangles(const std::vector<Vertex>& vertices) {
    IDirect3DVertexBuffer8* vb = nullptr;
    const UINT bytes = UINT(vertices.size() * sizeof(Vertex));
    ASSERT_EQ(device->CreateVertexBuffer(bytes, D3DUSAGE_DYNAMIC, kMeshFvf, D3DPOOL_DEFAULT, &vb), D3D_OK);
    buffers.push_back(vb);
    BYTE* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, vertices.data(), bytes);
    vb->Unlock();
    device->SetStreamSource(0, vb, sizeof(Vertex));
    device->SetVertexShader(kMeshFvf);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, UINT(vertices.size() / 3)), D3D_OK);
}

// Clip y grows upward, so y1 is the top edge. The clockwise order tl, tr, br on screen is reversed
// to tl, br, tr when counterClockwise is set. For example, drawQuad(-0.5, -0.5, 0.5, 0.5, z) puts
// tl at (-0.5, 0.5) with uv (0, 0).
void GlFixture::drawQuad(float x0, float y0, float x1, float y1, float z, bool counterClockwise, float u0, float v0,
                         float u1, float v1) {
    const Vertex tl{x0, y1, z, 0, 0, -1, u0, v0}, tr{x1, y1, z, 0, 0, -1, u1, v0};
    const Vertex bl{x0, y0, z, 0, 0, -1, u0, v1}, br{x1, y0, z, 0, 0, -1, u1, v1};
    if (counterClockwise)
        drawTriangles({tl, br, tr, tl, bl, br});
    else
        drawTriangles({tl, tr, br, tl, br, bl});
}

}  // namespace zemb::test
