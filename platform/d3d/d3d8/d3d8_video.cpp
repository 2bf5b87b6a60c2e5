// The display and the adapter on Windows, through Direct3D 8. There is always
// a display; "headless" (capture, tools) means devices on hidden windows.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <tuple>

#include "platform/d3d/d3d8/d3d8_device.h"
#include "platform/d3d/d3d8/d3d8_direct3d.h"
#include "platform/d3d/video.h"

namespace zemb {

namespace {

// Written by setVideoBackend and read through videoIsHeadless, which CreateDevice checks before
// putting a device on a hidden window.
std::atomic<bool> gHeadless{false};

}  // namespace

void setVideoBackend(VideoBackend backend) { gHeadless = backend == VideoBackend::Headless; }
bool videoIsHeadless() { return gHeadless; }

std::string videoUnavailableReason() {
    // An empty string means Direct3D is available.
    return systemDirect3D() ? std::string() : std::string("Direct3D 8 (d3d8.dll) is not installed");
}

std::vector<D3DDISPLAYMODE> adapterDisplayModes() {
    std::vector<D3DDISPLAYMODE> modes;
    ::IDirect3D8* d3d = systemDirect3D();
    if (!d3d) return modes;
    // A mode that fails to enumerate is skipped, so the list may hold fewer than count entries.
    const UINT count = d3d->GetAdapterModeCount(D3DADAPTER_DEFAULT);
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode{};
        if (SUCCEEDED(d3d->EnumAdapterModes(D3DADAPTER_DEFAULT, i, &mode))) modes.push_back(mode);
    }
    // Modes are sorted ascending by width, then height, then bits per pixel, then refresh rate.
    // For example, 800 x 600 comes before 1024 x 768, and at 1024 x 768 a 16-bit mode comes before
    // a 32-bit one.
    std::sort(modes.begin(), modes.end(), [](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
        return std::tuple(a.Width, a.Height, formatBitsPerPixel(a.Format), a.RefreshRate) <
               std::tuple(b.Width, b.Height, formatBitsPerPixel(b.Format), b.RefreshRate);
    });
    return modes;
}

D3DDISPLAYMODE adapterDesktopMode() {
    // Without Direct3D the result is 640 x 480 at 60 Hz in X8R8G8B8. The braces follow
    // D3DDISPLAYMODE's member order.
    D3DDISPLAYMODE mode{640, 480, 60, D3DFMT_X8R8G8B8};
    if (::IDirect3D8* d3d = systemDirect3D()) d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    return mode;
}

IDirect3D8* Direct3DCreate8(UINT sdkVersion) {
    // Each call wraps the one system object in a new D3d8Direct3D. Releasing that wrapper deletes
    // only the wrapper.
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    ::IDirect3D8* real = systemDirect3D();
    return real ? new D3d8Direct3D(real) : nullptr;
}

D3DCAPS8 adapterDeviceCaps() {
    D3DCAPS8 caps{};
    if (::IDirect3D8* d3d = systemDirect3D()) d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps);
    return caps;
}

const AdapterRenderer& adapterRenderer() {
    // The renderer is filled in once. If Direct3D or the adapter identifier is missing, it keeps
    // its default-constructed values.
    static std::once_flag once;
    static AdapterRenderer renderer;
    std::call_once(once, [] {
        ::IDirect3D8* d3d = systemDirect3D();
        if (!d3d) return;
        D3DADAPTER_IDENTIFIER8 id{};
        if (FAILED(d3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &id))) return;
        renderer.renderer = id.Description;
        char version[64];
        // Each 32-bit half of DriverVersion holds two 16-bit parts, high word first. For example,
        // a HighPart of 0x00060014 prints as 6.20.
        std::snprintf(version, sizeof version, "Direct3D 8, driver %s %u.%u.%u.%u", id.Driver,
                      unsigned(HIWORD(id.DriverVersion.HighPart)), unsigned(LOWORD(id.DriverVersion.HighPart)),
                      unsigned(HIWORD(id.DriverVersion.LowPart)), unsigned(LOWORD(id.DriverVersion.LowPart)));
        renderer.version = version;
        const D3DCAPS8 caps = adapterDeviceCaps();
        renderer.hardware = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
        renderer.maxTextureSize = int(caps.MaxTextureWidth);
        const D3DDISPLAYMODE desktop = adapterDesktopMode();
        // maxSamples ends up as the highest count from 2 to 16 that the HAL accepts for a windowed
        // back buffer in the desktop format. If none is accepted, it is left unchanged.
        for (int samples = 2; samples <= 16; ++samples)
            if (SUCCEEDED(d3d->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, desktop.Format, TRUE,
                                                          D3DMULTISAMPLE_TYPE(samples))))
                renderer.maxSamples = samples;
    });
    return renderer;
}

// The device gets a null window, so CreateDevice puts it on a hidden window of the requested size.
std::unique_ptr<RenderDevice> createOffscreenDevice(const OffscreenDeviceSettings& settings, std::string* error) {
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!d3d) {
        if (error) *error = "Direct3D 8 (d3d8.dll) is not installed";
        return nullptr;
    }
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = settings.width;
    params.BackBufferHeight = settings.height;
    params.BackBufferFormat = adapterDesktopMode().Format;
    params.BackBufferCount = 1;
    // A multiSamples value of 0 or 1 means none. Any other value is cast directly, so 4 becomes
    // D3DMULTISAMPLE_4_SAMPLES.
    params.MultiSampleType = D3DMULTISAMPLE_TYPE(settings.multiSamples > 1 ? settings.multiSamples : 0);
    params.SwapEffect = D3DSWAPEFFECT_COPY;
    params.Windowed = TRUE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = settings.depthStencilFormat;
    RenderDevice* device = nullptr;
    const HRESULT made = d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                           D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &params,
                                           &device);
    // Only the wrapper goes here. The device keeps its own real device, and the system object
    // stays for the process.
    d3d->Release();
    if (FAILED(made)) {
        // The HRESULT is printed as a signed decimal.
        if (error) *error = "CreateDevice failed (" + std::to_string(long(made)) + ")";
        return nullptr;
    }
    return std::unique_ptr<RenderDevice>(device);
}

}  // namespace zemb
