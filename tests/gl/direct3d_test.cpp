// The IDirect3D8 stand-in: adapter queries, capabilities from the renderer,
// device creation and the hooks that let the shell's tests steer it.
#include <gtest/gtest.h>

#include "platform/d3d/gl/gl_context.h"
#include "platform/d3d/gl/adapter/gl_direct3d.h"
#include "platform/d3d/video.h"

namespace zemb::test {
namespace {

// Each test gets the headless backend, default hooks and a fresh IDirect3D8. The hooks object is
// shared state that outlives a test, so it is reset in both SetUp and TearDown; otherwise a flag
// such as failDirect3DCreate would leak into later tests.
class Direct3D : public ::testing::Test {
protected:
    // The backend must be chosen before Direct3DCreate8 runs; if creation fails, the ASSERT ends
    // the test and d3d stays null.
    void SetUp() override {
        setVideoBackend(VideoBackend::Headless);
        glDirect3DHooks() = {};
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
    }
    // d3d is null when SetUp's assertion failed, hence the check before Release.
    void TearDown() override {
        glDirect3DHooks() = {};
        if (d3d) d3d->Release();
    }
    // Defaults to a 640 x 480 X8R8G8B8 back buffer with D24S8 auto depth-stencil and immediate
    // presentation; tests pass other back-buffer or depth formats to probe rejection or a
    // stencil-less depth buffer.
    D3DPRESENT_PARAMETERS params(D3DFORMAT back = D3DFMT_X8R8G8B8, D3DFORMAT depth = D3DFMT_D24S8) {
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = 640, p.BackBufferHeight = 480, p.BackBufferFormat = back, p.BackBufferCount = 1;
        p.SwapEffect = D3DSWAPEFFECT_FLIP;
        p.EnableAutoDepthStencil = 1, p.AutoDepthStencilFormat = depth;
        p.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        return p;
    }
    IDirect3D8* d3d = nullptr;
};

// Version 219 is refused; then the hook makes even the correct version fail, while the d3d created
// in SetUp is unaffected.
TEST_F(Direct3D, OnlyVersion220IsOffered) {
    EXPECT_EQ(Direct3DCreate8(219), nullptr);
    glDirect3DHooks().failDirect3DCreate = true;
    EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION), nullptr);
}

// Valid mode indices run from 0 to count - 1, so index count is refused; adapter 1 reports no
// modes.
TEST_F(Direct3D, AdapterModesAreListedAndBounded) {
    const UINT count = d3d->GetAdapterModeCount(0);
    ASSERT_GT(count, 0u);
    D3DDISPLAYMODE mode{};
    EXPECT_EQ(d3d->EnumAdapterModes(0, 0, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 640u);  // the headless list starts with 640 x 480, 32-bit
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(d3d->EnumAdapterModes(0, count, &mode), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d->GetAdapterModeCount(1), 0u);
    EXPECT_EQ(d3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_GT(mode.Width, 0u);
}

// The transform-and-lighting bit follows the detected renderer unless hardwareTnL in the hooks
// forces it on; the REF device type is never available.
TEST_F(Direct3D, ASoftwareRasteriserHasNoHardwareTransformAndLighting) {
    ASSERT_FALSE(adapterRenderer().renderer.empty());
    D3DCAPS8 caps{};
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ((caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0, adapterRenderer().hardware);
    EXPECT_GE(caps.MaxTextureBlendStages, 3u);
    EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps), D3DERR_NOTAVAILABLE);
    glDirect3DHooks().hardwareTnL = true;
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_NE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0u);
}

// Checked by example: the llvmpipe, softpipe, swrast and "Software Rasterizer" strings are
// recognised, and the two hardware renderer strings are not.
TEST(RendererNames, SoftwareRasterisersAreRecognised) {
    EXPECT_TRUE(isSoftwareRendererName("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(isSoftwareRendererName("softpipe"));
    EXPECT_TRUE(isSoftwareRendererName("Mesa DRI Intel(R) swrast"));
    EXPECT_TRUE(isSoftwareRendererName("Software Rasterizer"));
    EXPECT_FALSE(isSoftwareRendererName("AMD Radeon RX 6600 (radeonsi, navi23)"));
    EXPECT_FALSE(isSoftwareRendererName("NVIDIA GeForce GTX 1060/PCIe/SSE2"));
}

// With hardwareTnL off, flags 0x44 and 0x84 are refused and 0x24 succeeds; the resulting device
// reports 8 blend stages and, having D24S8, accepts a clear of target, depth and stencil.
TEST_F(Direct3D, HardwareVertexProcessingFailsWithoutHardwareTnL) {
    glDirect3DHooks().hardwareTnL = false;
    D3DPRESENT_PARAMETERS p = params();
    RenderDevice* device = nullptr;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x44, &p, &device), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x84, &p, &device), D3DERR_INVALIDCALL);
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x24, &p, &device), D3D_OK);
    ASSERT_NE(device, nullptr);
    D3DCAPS8 caps{};
    EXPECT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.MaxTextureBlendStages, 8u);
    EXPECT_EQ(device->Clear(0, nullptr, 7, 0, 1.0f, 0), D3D_OK);
    device->Release();
}

// The hook runs once per CreateDevice call; the counter refuses the first three, and attempts()
// records all four in call order, refused ones included, with their flags and present parameters.
TEST_F(Direct3D, TheHookSeesEveryAttemptInOrderAndCanFailIt) {
    int refused = 0;
    glDirect3DHooks().createDevice = [&](const CreateDeviceAttempt&) {
        return refused++ < 3 ? D3DERR_NOTAVAILABLE : D3D_OK;
    };
    // The downcast holds only because Direct3DCreate8 in this setup returns a GlDirect3D.
    auto* gl = static_cast<GlDirect3D*>(d3d);
    RenderDevice* device = nullptr;
    D3DPRESENT_PARAMETERS first = params(), last = params(D3DFMT_R5G6B5, D3DFMT_D16);
    for (DWORD flags : {0x44u, 0x84u, 0x24u}) EXPECT_TRUE(FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, flags, &first, &device)));
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x24, &last, &device), D3D_OK);
    ASSERT_EQ(gl->attempts().size(), 4u);
    EXPECT_EQ(gl->attempts()[0].behaviourFlags, 0x44u);
    EXPECT_EQ(gl->attempts()[2].behaviourFlags, 0x24u);
    EXPECT_EQ(gl->attempts()[3].params.AutoDepthStencilFormat, D3DFMT_D16);
    // The 16-bit attempt's depth buffer has no stencil, so a clear with the stencil flag fails.
    EXPECT_EQ(device->Clear(0, nullptr, 7, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    device->Release();
}

// Each call breaks one argument: the A4R4G4B4 back buffer, adapter 1, the REF type, null present
// parameters. The final check shows a failed call leaves the output pointer untouched.
TEST_F(Direct3D, CreateDeviceChecksItsArguments) {
    RenderDevice* device = nullptr;
    D3DPRESENT_PARAMETERS p = params(D3DFMT_A4R4G4B4);
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x24, &p, &device), D3DERR_INVALIDCALL);
    p = params();
    EXPECT_EQ(d3d->CreateDevice(1, D3DDEVTYPE_HAL, nullptr, 0x24, &p, &device), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, nullptr, 0x24, &p, &device), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x24, nullptr, &device), D3DERR_INVALIDCALL);
    EXPECT_EQ(device, nullptr);
}

}  // namespace
}  // namespace zemb::test
