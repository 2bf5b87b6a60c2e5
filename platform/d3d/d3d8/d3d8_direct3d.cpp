#include "platform/d3d/d3d8/d3d8_direct3d.h"

#include <windows.h>

#include <cstdlib>
#include <mutex>

#include "platform/d3d/d3d8/d3d8_device.h"
#include "platform/debug/debug_output.h"
#include "platform/d3d/frame_ramp.h"
#include "platform/d3d/video.h"

namespace zemb {

namespace {

using Direct3DCreate8Function = ::IDirect3D8*(WINAPI*)(UINT);

Direct3DCreate8Function createFunction() {
    static Direct3DCreate8Function function = [] {
        HMODULE library = LoadLibraryA("d3d8.dll");
        return library ? reinterpret_cast<Direct3DCreate8Function>(
                             reinterpret_cast<void*>(GetProcAddress(library, "Direct3DCreate8")))
                       : nullptr;
    }();
    return function;
}

LRESULT CALLBACK hiddenWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// A window that is never shown, for devices that draw only for read-back.
HWND hiddenWindow(UINT width, UINT height) {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = hiddenWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "zembOffscreen";
        RegisterClassA(&windowClass);
    });
    return CreateWindowExA(0, "zembOffscreen", "", WS_POPUP, 0, 0, int(width), int(height), nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// Whether the display takes a ramp the device sets: some report full-screen
// gamma and keep the ramp only on paper (Wine on an X server without ramps).
// A dimmed ramp is set and read back (a display may keep fewer bits than 16:
// the high byte is compared, one step apart allowed), then the identity.
bool displayTakesRamp(::IDirect3DDevice8& device) {
    D3DGAMMARAMP dimmed{}, read{}, identity{};
    for (int i = 0; i < 256; ++i) {
        dimmed.red[i] = dimmed.green[i] = dimmed.blue[i] = WORD(i * 128);
        identity.red[i] = identity.green[i] = identity.blue[i] = WORD(i * 257);
    }
    device.SetGammaRamp(D3DSGR_NO_CALIBRATION, &dimmed);
    device.GetGammaRamp(&read);
    bool took = true;
    for (int i = 0; i < 256; ++i) {
        const int wanted = dimmed.red[i] >> 8;
        for (WORD entry : {read.red[i], read.green[i], read.blue[i]})
            if (std::abs((entry >> 8) - wanted) > 1) took = false;
    }
    device.SetGammaRamp(D3DSGR_NO_CALIBRATION, &identity);
    return took;
}

}  // namespace

bool direct3DInstalled() { return createFunction() != nullptr; }

::IDirect3D8* systemDirect3D() {
    static ::IDirect3D8* real = [] {
        Direct3DCreate8Function create = createFunction();
        return create ? create(D3D_SDK_VERSION) : nullptr;
    }();
    return real;
}

UINT D3d8Direct3D::GetAdapterModeCount(UINT adapter) { return real_->GetAdapterModeCount(adapter); }

HRESULT D3d8Direct3D::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) {
    return real_->EnumAdapterModes(adapter, mode, out);
}

HRESULT D3d8Direct3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) {
    return real_->GetAdapterDisplayMode(adapter, out);
}

HRESULT D3d8Direct3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) {
    return real_->GetDeviceCaps(adapter, type, caps);
}

HRESULT D3d8Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                                   D3DPRESENT_PARAMETERS* params, RenderDevice** device) {
    if (!params || !device) return D3DERR_INVALIDCALL;
    *device = nullptr;
    D3DPRESENT_PARAMETERS p = *params;
    HWND window = p.hDeviceWindow ? p.hDeviceWindow : focusWindow;
    if (!window || videoIsHeadless()) {
        window = hiddenWindow(p.BackBufferWidth ? p.BackBufferWidth : 640, p.BackBufferHeight ? p.BackBufferHeight : 480);
        p.Windowed = TRUE;
    }
    p.hDeviceWindow = window;
    D3DDISPLAYMODE desktop{};
    real_->GetAdapterDisplayMode(adapter, &desktop);
    D3DCAPS8 caps{};
    real_->GetDeviceCaps(adapter, type, &caps);
    const D3DPRESENT_PARAMETERS asked = p;
    bool deviceGamma = false;
    if (p.Windowed) {
        // Present copies the back buffer to the window; the ramp goes on the frame itself.
        p.SwapEffect = D3DSWAPEFFECT_COPY;
        p.FullScreen_PresentationInterval = 0;
        p.FullScreen_RefreshRateInHz = 0;
    } else {
        if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) {
            p.BackBufferWidth = desktop.Width;
            p.BackBufferHeight = desktop.Height;
        }
        deviceGamma = (caps.Caps2 & D3DCAPS2_FULLSCREENGAMMA) != 0 && rampPlace() == RampPlace::Device;
    }
    if (!deviceGamma) {
        p.MultiSampleType = D3DMULTISAMPLE_NONE;  // a multisampled back buffer cannot be locked
        p.Flags |= D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    } else if (p.MultiSampleType == D3DMULTISAMPLE_NONE) {
        // Lockable all the same, so that the ramp can move onto the frame under a top layer.
        p.Flags |= D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    }
    ::IDirect3DDevice8* real = nullptr;
    HRESULT made = real_->CreateDevice(adapter, type, window, behaviourFlags, &p, &real);
    if (FAILED(made)) return made;
    // Where the ramp went, for the trace (full screen only).
    const char* rampNote = "d3d8: gamma ramp on the display\n";
    if (p.Windowed) rampNote = nullptr;
    else if (rampPlace() == RampPlace::Frame) rampNote = "d3d8: gamma ramp on the frame (asked)\n";
    else if (!deviceGamma) rampNote = "d3d8: gamma ramp on the frame (no full-screen gamma)\n";
    if (deviceGamma && !displayTakesRamp(*real)) {
        rampNote = "d3d8: gamma ramp on the frame (the display did not take it)\n";
        // The ramp goes on the frame instead, which needs a lockable back buffer: a new device.
        real->Release();
        real = nullptr;
        deviceGamma = false;
        p = asked;
        if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) {
            p.BackBufferWidth = desktop.Width;
            p.BackBufferHeight = desktop.Height;
        }
        p.MultiSampleType = D3DMULTISAMPLE_NONE;
        p.Flags |= D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        made = real_->CreateDevice(adapter, type, window, behaviourFlags, &p, &real);
        if (FAILED(made)) return made;
    }
    // A windowed back buffer of 0 x 0 took the window's client size.
    if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) {
        ::IDirect3DSurface8* back = nullptr;
        D3DSURFACE_DESC description{};
        if (SUCCEEDED(real->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back)) && back) {
            back->GetDesc(&description);
            back->Release();
            p.BackBufferWidth = description.Width;
            p.BackBufferHeight = description.Height;
        }
    }
    if (rampNote) zemb::OutputDebugStringA(rampNote);
    *device = new D3d8Device(real, p, deviceGamma);
    return D3D_OK;
}

ULONG D3d8Direct3D::Release() {
    delete this;  // the system object stays for the process
    return 0;
}

}  // namespace zemb
