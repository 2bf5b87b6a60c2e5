// The IDirect3D8 stand-in for the GL backend. Adapter 0 is the default
// display (headless: a fixed list of modes); devices are GlDevices drawing into
// the window they are created for, or headless for a null window.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/d3d/video.h"

namespace zemb {

// One CreateDevice call as the stand-in received it.
struct CreateDeviceAttempt {
    DWORD behaviourFlags = 0;
    D3DPRESENT_PARAMETERS params{};
};

// Test hooks, process-wide; reset with `glDirect3DHooks() = {}`.
struct GlDirect3DHooks {
    bool failDirect3DCreate = false;  // Direct3DCreate8 returns null
    std::optional<bool> hardwareTnL;  // overrides what the adapter reports
    // Consulted by every CreateDevice attempt first: a failure code fails the
    // attempt with it; D3D_OK lets it go on.
    std::function<HRESULT(const CreateDeviceAttempt&)> createDevice;
};
GlDirect3DHooks& glDirect3DHooks();

class GlDirect3D final : public IDirect3D8 {
public:
    UINT GetAdapterModeCount(UINT adapter) override;
    HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) override;
    // Fails only for adapters other than 0 and device types other than HAL.
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) override;
    // `focusWindow` is a window layer HWND (or null: headless). Hardware or
    // mixed vertex processing fails on an adapter without hardware transform
    // and lighting, as in D3D. A back buffer of 0 x 0 with a window takes the
    // size in pixels of the window's area that shows the frames (as D3D takes
    // a windowed device's client area); MultiSampleType asks for that many
    // samples per pixel. The device belongs to the caller (Release).
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                         D3DPRESENT_PARAMETERS* params, RenderDevice** device) override;
    ULONG Release() override;

    // Every CreateDevice call so far, in order.
    const std::vector<CreateDeviceAttempt>& attempts() const { return attempts_; }
    // Why the last CreateDevice failed ("" after a success).
    const std::string& lastError() const { return lastError_; }

private:
    const std::vector<D3DDISPLAYMODE>& modes();

    std::vector<D3DDISPLAYMODE> modes_;
    bool modesRead_ = false;
    std::vector<CreateDeviceAttempt> attempts_;
    std::string lastError_;
};

}  // namespace zemb
