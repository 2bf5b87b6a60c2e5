// The IDirect3D8 of our device interface on the real one (D3D8 backend
// internals): d3d8.dll is loaded at run time, so a system without it gets
// the "no DirectX" message instead of a loader error.
#pragma once

#include "platform/d3d/render_device.h"

namespace zemb {

// The real Direct3D 8 object from d3d8.dll (loaded once); null without it.
::IDirect3D8* systemDirect3D();
// Whether d3d8.dll is there and offers Direct3DCreate8.
bool direct3DInstalled();

class D3d8Direct3D final : public IDirect3D8 {
public:
    explicit D3d8Direct3D(::IDirect3D8* real) : real_(real) {}
    UINT GetAdapterModeCount(UINT adapter) override;
    HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) override;
    // A null window (capture, tools) makes a hidden window of the back
    // buffer's size. Windowed devices get a lockable back buffer that Present
    // copies to the window, so the ramp can be applied to the frame and the
    // frame read back; a full-screen back buffer of 0 x 0 takes the desktop's size.
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                         D3DPRESENT_PARAMETERS* params, RenderDevice** device) override;
    ULONG Release() override;

private:
    ::IDirect3D8* real_;
};

}  // namespace zemb
