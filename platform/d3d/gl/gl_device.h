// GlDevice: the RenderDevice on OpenGL 3.3 core. It keeps the Direct3D 8 state
// the engine sets and emulates the fixed-function pipeline in generated
// shaders at draw time, with D3D8's conventions: row-vector matrices, depth
// 0..1, pixel centres on whole coordinates, clockwise front faces.
//
// Threads: the device is created on one thread and may draw on another. GL
// work happens only in drawing calls (Clear, Draw*, Present); resource
// creation, Lock/Unlock and state setting only touch memory, so content can be
// built on a thread without the GL context. A thread that draws takes the
// context on its first drawing call (waiting while another thread holds it)
// and keeps it; makeCurrent()/releaseCurrent() hand it over explicitly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/d3d/frame_image.h"
#include "platform/d3d/render_device.h"

namespace zemb {

class GlContext;

// How a device is made (CreateDevice fills it from D3DPRESENT_PARAMETERS).
struct GlDeviceSettings {
    UINT backBufferWidth = 640;
    UINT backBufferHeight = 480;
    // Formats without alpha (X8R8G8B8, R5G6B5, X1R5G5B5) read destination alpha as 1.
    D3DFORMAT backBufferFormat = D3DFMT_X8R8G8B8;
    // D3DFMT_D24S8: 24-bit depth and 8-bit stencil; D3DFMT_D16: 16-bit depth, no
    // stencil (a Clear with D3DCLEAR_STENCIL then fails, as in D3D).
    D3DFORMAT depthStencilFormat = D3DFMT_D24S8;
    // D3DPRESENT_INTERVAL_IMMEDIATE: no waiting; ONE or DEFAULT: wait for the retrace.
    UINT presentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    // Samples per pixel (D3DMULTISAMPLE_TYPE): 0 or 1 none, 2 to 16 when GL offers that many.
    UINT multiSamples = 0;
    // The display mode's shape a window shows the frames in: they are stretched
    // over the window's largest centred area of this shape, as a monitor
    // stretches a display mode. 0 x 0: the back buffer's own shape.
    UINT displayWidth = 0;
    UINT displayHeight = 0;
};

// Counters for tests and benchmarks.
struct GlDeviceStats {
    std::uint64_t programsCompiled = 0;  // shader programs built so far
    std::uint64_t draws = 0;             // draw calls issued to GL
    std::uint64_t presents = 0;
};

class GlDevice final : public RenderDevice {
public:
    // A device drawing with `context` (shared with the window that shows its
    // frames). The calling thread holds the context during creation and lets
    // go before returning. Null, with a one-line reason, on failure.
    static std::unique_ptr<GlDevice> create(std::shared_ptr<GlContext> context, const GlDeviceSettings& settings,
                                            std::string* error = nullptr);
    // A headless device on a context of its own (tests, tools, capture), from
    // the platform's glContextSource(): defined with the adapter (adapter/).
    static std::unique_ptr<GlDevice> createHeadless(std::string* error = nullptr,
                                                    const GlDeviceSettings& settings = {});
    ~GlDevice() override;

    // Binds the GL context to the calling thread, waiting while another thread holds it.
    bool makeCurrent();
    // Lets go of the context on the calling thread; the next thread that draws takes it.
    void releaseCurrent();
    GlContext& context();

    // Waits until GL has carried out everything issued so far. Takes the
    // context like a drawing call.
    void finish() override;
    bool setFrameReader(FrameReader reader, int downsample = 1,
                        FrameReadTiming timing = FrameReadTiming::AtPresent) override;
    void flushFrameReader() override;
    void setTopLayer(const TopLayer& layer) override;
    // What the window shows after each Present, read back before the buffers
    // swap: the whole drawable with the stretched frame, row 0 at the top
    // (tests). Nothing headless. Null stops it.
    void setWindowReader(FrameReader reader);
    // The record GetDeviceCaps fills.
    const D3DCAPS8& caps() const;
    GlDeviceStats stats() const;
    // From now on Release() destroys the device (CreateDevice hands devices out this way).
    void setDeletedByRelease() { deletedByRelease_ = true; }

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
    // Destroys the device when it came from CreateDevice; otherwise its owner does.
    ULONG Release() override;

    struct Impl;

private:
    explicit GlDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    bool deletedByRelease_ = false;
};

// The largest number of samples per pixel this context's GL offers (call with it current).
int glMaxSamples();

// The capability record of a device: hardware transform and lighting only on
// a hardware renderer; 8 texture stages, 8 lights.
D3DCAPS8 glDeviceCaps(bool hardwareRenderer, int maxTextureSize);

}  // namespace zemb
