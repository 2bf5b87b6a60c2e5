#include "app/shell/device_setup.h"

#include <atomic>

#include "app/driver/demo_driver.h"
#include "app/shell/display_settings.h"
#include "app/shell/message_box.h"

namespace zemb {

namespace {

D3DPRESENT_PARAMETERS gPresent{};
GeometryDetail gDetail = GeometryDetail::High;
std::atomic<bool> gDemoThreadStarted{false};

constexpr DWORD kHardwareFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED;  // 0x44
constexpr DWORD kMixedFlags = D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_MULTITHREADED;        // 0x84
constexpr DWORD kSoftwareFlags = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED;  // 0x24

void fillPresentParameters(HWND window, bool fullscreen, const BackBufferRequest& backBuffer) {
    gPresent = D3DPRESENT_PARAMETERS{};
    gPresent.BackBufferWidth = backBuffer.width;
    gPresent.BackBufferHeight = backBuffer.height;
    gPresent.BackBufferFormat = D3DFMT_X8R8G8B8;
    gPresent.BackBufferCount = 1;
    gPresent.MultiSampleType = D3DMULTISAMPLE_TYPE(backBuffer.multiSamples > 1 ? backBuffer.multiSamples : 0);
    gPresent.SwapEffect = D3DSWAPEFFECT_FLIP;
    gPresent.hDeviceWindow = window;
    gPresent.Windowed = fullscreen ? 0 : 1;  // --windowed asks for a window
    gPresent.EnableAutoDepthStencil = 1;
    gPresent.AutoDepthStencilFormat = D3DFMT_D24S8;
    gPresent.Flags = 0;
    gPresent.FullScreen_RefreshRateInHz = 0;
    // The "w8 4 vert.retrace" box selects waiting for the vertical retrace.
    gPresent.FullScreen_PresentationInterval =
        displaySettings().waitForRetrace ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
}

bool tryCreate(IDirect3D8& d3d, HWND window, DWORD flags) {
    RenderDevice* device = nullptr;
    const HRESULT hr = d3d.CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, flags, &gPresent, &device);
    if (FAILED(hr) || !device) return false;
    setRenderDevice(device);
    return true;
}

// Hardware and mixed vertex processing when the adapter has hardware T&L,
// then software vertex processing with 32-bit and finally 16-bit buffers.
bool createDevice(IDirect3D8& d3d, HWND window, bool hardwareTnL) {
    if (hardwareTnL && (tryCreate(d3d, window, kHardwareFlags) || tryCreate(d3d, window, kMixedFlags))) return true;
    setRenderDevice(nullptr);
    if (tryCreate(d3d, window, kSoftwareFlags)) return true;
    gPresent.BackBufferFormat = D3DFMT_R5G6B5;
    gPresent.AutoDepthStencilFormat = D3DFMT_D16;
    return tryCreate(d3d, window, kSoftwareFlags);
}

GeometryDetail chosenDetail(GeometryDetail detail, bool hardwareTnL) {
    if (detail != GeometryDetail::FromAdapter) return detail;
    return hardwareTnL ? GeometryDetail::High : GeometryDetail::Low;
}

// Reads the adapter's capabilities and chooses the detail from them (not from
// the attempt that succeeds); true when the adapter has hardware T&L.
bool readAdapterCaps(IDirect3D8& d3d, GeometryDetail detail) {
    d3d.GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &deviceCaps());
    const bool hardwareTnL = (deviceCaps().DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    gDetail = chosenDetail(detail, hardwareTnL);
    return hardwareTnL;
}

}  // namespace

const D3DPRESENT_PARAMETERS& presentParameters() { return gPresent; }

bool depthBufferHasStencil() { return gPresent.AutoDepthStencilFormat == D3DFMT_D24S8; }

GeometryDetail deviceGeometryDetail() { return gDetail; }

void setDemoThreadStarted(bool started) { gDemoThreadStarted.store(started); }

bool setupDevice(ShellPlatform& platform, HWND window, bool fullscreen, GeometryDetail detail,
                 const BackBufferRequest& backBuffer) {
    // 1. A fresh adapter object replaces the one made at start-up.
    IDirect3D8* d3d = platform.createDirect3D(D3D_SDK_VERSION);
    setDirect3D(d3d);
    if (!d3d) {
        platform.showMessage(window, kNoDirectXText, kNoDirectXCaption, kMessageBoxOk);
        return false;
    }
    // 2. The desktop mode; without it there is no default device.
    D3DDISPLAYMODE mode{};
    if (FAILED(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) {
        platform.showMessage(nullptr, kNoDefaultDeviceText, kNoDefaultDeviceCaption, kMessageBoxOk);
        fatalD3dError(platform);
    }
    // 3.-4.
    const bool hardwareTnL = readAdapterCaps(*d3d, detail);
    // 5.
    fillPresentParameters(window, fullscreen, backBuffer);
    if (fullscreen) platform.showCursor(false);  // a window keeps the user's pointer
    // 6.
    if (!createDevice(*d3d, window, hardwareTnL)) {
        platform.showMessage(nullptr, kDeviceFailedText, kDeviceFailedCaption, kMessageBoxOk);
        return false;
    }
    // 7.
    renderDevice()->GetDeviceCaps(&deviceCaps());
    return true;
}

std::string setupOffscreenDevice(IDirect3D8* d3d, GeometryDetail detail, const BackBufferRequest& backBuffer) {
    setDirect3D(d3d);
    if (!d3d) return kNoDirectXText;
    D3DDISPLAYMODE mode{};
    if (FAILED(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) return kNoDefaultDeviceText;
    const bool hardwareTnL = readAdapterCaps(*d3d, detail);
    fillPresentParameters(nullptr, true, backBuffer);
    if (!createDevice(*d3d, nullptr, hardwareTnL)) return kDeviceFailedText;
    renderDevice()->GetDeviceCaps(&deviceCaps());
    return {};
}

void fatalExit(int exitCode) {
    // The demo thread may be drawing: then the process ends without the releases.
    if (!gDemoThreadStarted.load()) {
        if (RenderDevice* device = renderDevice()) {
            setRenderDevice(nullptr);
            device->Release();
        }
    }
    if (IDirect3D8* d3d = direct3D(); d3d && !gDemoThreadStarted.load()) {
        setDirect3D(nullptr);
        d3d->Release();
    }
    exitProcess(exitCode);
}

void fatalD3dError(ShellPlatform& platform) {
    platform.showMessage(nullptr, kD3dErrorText, kD3dErrorText, kMessageBoxOk);
    // A renderer failure is not a success: exit code 1.
    fatalExit(1);
}

}  // namespace zemb
