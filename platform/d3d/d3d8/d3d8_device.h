// The RenderDevice on the real IDirect3DDevice8: each operation forwards to
// it. Besides: the gamma ramp on the finished frame where the display offers
// no ramp of its own (a window, a capture, a device without full-screen
// gamma), frames read back for capture, and a lost device recovered (D3D8
// backend internals; only the Windows build compiles it).
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/d3d/device_recovery.h"
#include "platform/d3d/d3d8/d3d8_resources.h"
#include "platform/d3d/frame_ramp.h"
#include "platform/d3d/render_device.h"

namespace zemb {

class D3d8Device final : public RenderDevice, private LostDeviceRecovery::Steps {
public:
    // Takes `device` (made with `params`). `deviceGamma`: SetGammaRamp reaches
    // the display (exclusive full screen with D3DCAPS2_FULLSCREENGAMMA), except
    // while a top layer is shown on a lockable back buffer (RampRouting);
    // otherwise Present applies the ramp to the frame (the back buffer must
    // then be lockable).
    D3d8Device(::IDirect3DDevice8* device, const D3DPRESENT_PARAMETERS& params, bool deviceGamma);
    ~D3d8Device() override;

    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND overrideWindow, const void* dirtyRegion) override;
    void SetGammaRamp(DWORD flags, const D3DGAMMARAMP* ramp) override;
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** buffer) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** buffer) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DTexture8* texture) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetMaterial(const D3DMATERIAL8* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) override;
    HRESULT SetVertexShader(DWORD handle) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                 UINT primitiveCount) override;
    ULONG Release() override;
    // Frames are read from the back buffer (it is lockable unless multisampled) during their own
    // Present, whatever the timing asked; no filtering down.
    bool setFrameReader(FrameReader reader, int downsample = 1,
                        FrameReadTiming timing = FrameReadTiming::AtPresent) override;
    void flushFrameReader() override {}
    void setTopLayer(const TopLayer& layer) override;
    void finish() override {}

    // Successful resets after a loss (tests, diagnostics).
    int resets() const { return recovery_.resets(); }

private:
    // LostDeviceRecovery::Steps.
    HRESULT TestCooperativeLevel() override;
    void releaseDefaultPool() override;
    HRESULT reset() override;
    void restore() override;
    void wait() override;

    void finishFrame();
    // Makes a real buffer with `create` and keeps our wrapper of it in `made`.
    template <class Wrapper, class Interface, class Create>
    HRESULT createBuffer(std::vector<Wrapper*>& made, UINT length, DWORD usage, DWORD format, D3DPOOL pool,
                         Interface** buffer, Create create);

    ::IDirect3DDevice8* device_;
    D3DPRESENT_PARAMETERS params_;
    RampRouting routing_;
    bool drawing_ = true;  // false while lost: drawing calls do nothing
    LostDeviceRecovery recovery_;
    D3DGAMMARAMP ramp_{};
    RampTables rampTables_{};
    FrameReader reader_;
    TopLayer topLayer_;
    FrameImage frame_;

    // Everything a reset loses, to set again (textures: every draw sets its material's anew).
    std::vector<D3d8VertexBuffer*> vertexBuffers_;
    std::vector<D3d8IndexBuffer*> indexBuffers_;
    std::map<DWORD, DWORD> renderStates_;
    std::map<std::pair<DWORD, DWORD>, DWORD> stageStates_;
    std::map<DWORD, D3DMATRIX> transforms_;
    std::map<DWORD, D3DLIGHT8> lights_;
    std::map<DWORD, BOOL> lightEnables_;
    D3DMATERIAL8 material_{};
    bool hasMaterial_ = false;
    D3d8VertexBuffer* stream_ = nullptr;
    UINT stride_ = 0;
    D3d8IndexBuffer* indices_ = nullptr;
    UINT baseVertex_ = 0;
    DWORD vertexShader_ = 0;
};

}  // namespace zemb
