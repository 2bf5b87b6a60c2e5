// D3D8's conventions as the GL device reproduces them: pixel coverage and
// texel addressing, culling by screen winding, depth 0..1 through a
// left-handed perspective, clear rectangles, fill modes.
#include <gtest/gtest.h>

#include "gl_fixture.h"

namespace zemb::test {
namespace {

class Conventions : public GlFixture {};

TEST_F(Conventions, EdgesThroughPixelCentresFollowTheTopLeftRule) {
    beginFrame();
    device->SetTexture(0, solid(0xFFFFFFFFu));
    // Pixels 100..199 by 50..149: the left and top edges pass through pixel centres.
    drawQuad(clipX(100), clipY(150), clipX(200), clipY(50), 0.5f);
    endFrame();
    struct Case {
        int x, y;
        bool covered;
    } cases[] = {{100, 50, true}, {199, 149, true}, {99, 100, false}, {200, 100, false},
                 {150, 49, false}, {150, 150, false}, {150, 100, true}};
    for (const Case& c : cases)
        EXPECT_EQ(frame.pixel(c.x, c.y)[0] == 255, c.covered) << c.x << "," << c.y;
}

TEST_F(Conventions, PointSamplingMapsPixelsOntoTexelsOneToOne) {
    beginFrame();
    device->SetTexture(0, texture(640, 1, [](UINT x, UINT) { return x % 2 ? 0xFFFFFFFFu : 0xFF000000u; }));
    drawFullScreen();
    endFrame();
    for (int x : {0, 1, 2, 317, 318, 638, 639})
        EXPECT_EQ(frame.pixel(x, 240)[0], x % 2 ? 255 : 0) << x;
}

TEST_F(Conventions, LinearSamplingSitsBetweenTexelsAsInD3D) {
    // D3D samples pixel x at u = x / 640, half a texel left of the texel's
    // centre: a one-to-one linear mapping blends neighbours half and half.
    beginFrame();
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTexture(0, texture(640, 1, [](UINT x, UINT) { return x % 2 ? 0xFFFFFFFFu : 0xFF000000u; }));
    drawFullScreen();
    endFrame();
    for (int x : {1, 2, 320, 321, 600})
        EXPECT_NEAR(frame.pixel(x, 240)[0], 128, 8) << x;
}

TEST_F(Conventions, CullModesRemoveTrianglesByScreenWinding) {
    struct Case {
        DWORD mode;
        bool counterClockwise;
        bool drawn;
    } cases[] = {
        {D3DCULL_NONE, false, true}, {D3DCULL_NONE, true, true}, {D3DCULL_CCW, false, true},
        {D3DCULL_CCW, true, false},  {D3DCULL_CW, false, false}, {D3DCULL_CW, true, true},
    };
    for (const Case& c : cases) {
        beginFrame();
        device->SetTexture(0, solid(0xFFFFFFFFu));
        device->SetRenderState(D3DRS_CULLMODE, c.mode);
        drawQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f, c.counterClockwise);
        endFrame();
        EXPECT_EQ(frame.pixel(320, 240)[0] == 255, c.drawn) << "mode " << c.mode << " ccw " << c.counterClockwise;
    }
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

// The shell's projection: left-handed, near plane at 1, no far plane.
D3DMATRIX shellProjection(float aspect) {
    D3DMATRIX m{};
    m._11 = 2, m._22 = 2 * aspect, m._33 = 1, m._34 = 1, m._43 = -1;
    return m;
}

TEST_F(Conventions, PerspectiveDepthRunsFromZeroAtTheNearPlane) {
    struct Case {
        DWORD func;
        bool nearFirst;
        Rgb centre;
    } cases[] = {
        {D3DCMP_LESS, true, {255, 0, 0}},      // near red drawn first keeps its place
        {D3DCMP_LESS, false, {255, 0, 0}},     // and wins when drawn last
        {D3DCMP_NEVER, true, {0, 0, 0}},       // nothing passes
        {D3DCMP_ALWAYS, true, {0, 255, 0}},    // no test: the last one wins
    };
    for (const Case& c : cases) {
        beginFrame();
        const D3DMATRIX projection = shellProjection(4.0f / 3.0f);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        device->SetRenderState(D3DRS_ZFUNC, c.func);
        IDirect3DTexture8* red = solid(0xFFFF0000u);
        IDirect3DTexture8* green = solid(0xFF00FF00u);
        auto drawAt = [&](IDirect3DTexture8* t, float z) {
            device->SetTexture(0, t);
            drawQuad(-z, -z, z, z, z);  // in view space: a quad at distance z filling the view
        };
        if (c.nearFirst) {
            drawAt(red, 2.0f);
            drawAt(green, 5.0f);
        } else {
            drawAt(green, 5.0f);
            drawAt(red, 2.0f);
        }
        endFrame();
        EXPECT_TRUE(near(frame.pixel(320, 240), c.centre, 0)) << "func " << c.func << ": " << describe(frame.pixel(320, 240));
    }
}

TEST_F(Conventions, GeometryNearerThanTheNearPlaneIsClipped) {
    beginFrame();
    const D3DMATRIX projection = shellProjection(4.0f / 3.0f);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetTexture(0, solid(0xFFFFFFFFu));
    drawQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.9f);
    endFrame();
    EXPECT_EQ(frame.pixel(320, 240)[0], 0);
}

TEST_F(Conventions, DepthWritesCanBeSwitchedOff) {
    beginFrame();
    device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    device->SetTexture(0, solid(0xFFFF0000u));
    drawQuad(-1, -1, 1, 1, 0.3f);
    device->SetTexture(0, solid(0xFF00FF00u));
    drawQuad(-1, -1, 1, 1, 0.6f);  // passes: the red quad left no depth behind
    device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    endFrame();
    EXPECT_TRUE(near(frame.pixel(320, 240), {0, 255, 0}, 0));
}

TEST_F(Conventions, ClearRectanglesCountRowsFromTheTop) {
    beginFrame();
    const D3DRECT rects[2] = {{10, 20, 30, 40}, {600, 470, 700, 500}};  // the second reaches past the target
    ASSERT_EQ(device->Clear(2, rects, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0), D3D_OK);
    endFrame();
    struct Case {
        int x, y;
        bool red;
    } cases[] = {{10, 20, true}, {29, 39, true}, {30, 39, false}, {29, 40, false}, {9, 20, false},
                 {639, 479, true}, {600, 470, true}, {599, 479, false}};
    for (const Case& c : cases) EXPECT_EQ(frame.pixel(c.x, c.y)[0] == 255, c.red) << c.x << "," << c.y;
}

TEST(ConventionsNoStencil, ClearingAMissingStencilIsRefused) {
    GlDeviceSettings settings;
    settings.depthStencilFormat = D3DFMT_D16;
    std::string error;
    auto device = GlDevice::createHeadless(&error, settings);
    ASSERT_TRUE(device) << error;
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
}

TEST_F(Conventions, WireframeDrawsOnlyTheEdges) {
    beginFrame();
    device->SetTexture(0, solid(0xFFFFFFFFu));
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    drawQuad(clipX(100), clipY(300), clipX(300), clipY(100), 0.5f);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    endFrame();
    EXPECT_EQ(frame.pixel(150, 250)[0], 0);  // inside, off the diagonal
    int lit = 0;
    for (int y = 90; y < 310; ++y)
        for (int x = 90; x < 310; ++x) lit += frame.pixel(x, y)[0] > 128;
    EXPECT_GT(lit, 500);   // four sides and a diagonal
    EXPECT_LT(lit, 2000);  // far from the 40,000 of a filled quad
}

TEST_F(Conventions, BlendingWithDestinationAlphaReadsOneOnAnOpaqueBackBuffer) {
    beginFrame(0x00000000u);  // alpha 0 in the clear colour
    device->SetTexture(0, solid(0xFF808080u));
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    drawFullScreen();
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    endFrame();
    EXPECT_NEAR(frame.pixel(320, 240)[0], 128, 1);
}

}  // namespace
}  // namespace zemb::test
