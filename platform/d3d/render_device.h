// The rendering device: a Direct3D 8 shaped interface with exactly the
// operations the engine calls, plus the few that capture, tools and tests need
// of every backend. Backends: GlDevice (OpenGL, WebGL) and TraceDevice.
#pragma once

#include "platform/d3d/d3d8_types.h"
#include "platform/d3d/frame_image.h"

namespace zemb {

// A texture with one level; level 0 is filled row by row by the returned pitch.
class IDirect3DTexture8 {
public:
    virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect(UINT level) = 0;
    virtual ULONG Release() = 0;
    virtual UINT Width() const = 0;
    virtual UINT Height() const = 0;
    virtual D3DFORMAT Format() const = 0;

protected:
    virtual ~IDirect3DTexture8() = default;
};

// What vertex and index buffers have in common: `Length` bytes, locked whole
// and filled by one copy.
class LockableBuffer {
public:
    virtual HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual ULONG Release() = 0;
    virtual UINT Length() const = 0;

protected:
    virtual ~LockableBuffer() = default;
};

// A vertex buffer.
class IDirect3DVertexBuffer8 : public LockableBuffer {
protected:
    ~IDirect3DVertexBuffer8() override = default;
};

// A buffer of 16-bit indices.
class IDirect3DIndexBuffer8 : public LockableBuffer {
protected:
    ~IDirect3DIndexBuffer8() override = default;
};

// The device. Created once by the main thread, then used by the demo thread only.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // Frame.
    virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                          DWORD stencil) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT Present(const RECT* source, const RECT* dest, HWND overrideWindow,
                            const void* dirtyRegion) = 0;
    virtual void SetGammaRamp(DWORD flags, const D3DGAMMARAMP* ramp) = 0;
    virtual HRESULT GetDeviceCaps(D3DCAPS8* caps) = 0;

    // Resources.
    virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                  D3DPOOL pool, IDirect3DTexture8** texture) = 0;
    virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer8** buffer) = 0;
    virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer8** buffer) = 0;

    // State.
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
    virtual HRESULT SetTexture(DWORD stage, IDirect3DTexture8* texture) = 0;
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL8* material) = 0;
    virtual HRESULT SetLight(DWORD index, const D3DLIGHT8* light) = 0;
    virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;

    // Drawing.
    virtual HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) = 0;
    virtual HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) = 0;
    virtual HRESULT SetVertexShader(DWORD handle) = 0;
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) = 0;
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                                         UINT startIndex, UINT primitiveCount) = 0;

    virtual ULONG Release() = 0;

    // Beyond Direct3D 8. Every backend's Present applies the gamma ramp set
    // last to the finished frame (through the display's own ramp where the
    // device has one, else on the frame itself) and shows the frame stretched
    // over its window's area of the display mode's shape; a back buffer of
    // another size than the mode (render size) and multisampling are asked for
    // through D3DPRESENT_PARAMETERS. What the run modes need besides:

    // Every presented frame, after the gamma ramp, also goes to `reader`
    // (called on the drawing thread inside Present); null stops it. With a
    // `downsample` factor above 1 (it must divide both back buffer sizes) the
    // reader gets the frame filtered down by it: a tent filter in linear light.
    // False, and nothing changed, for a factor that does not fit or a device
    // that cannot read its frames back. With FrameReadTiming::Overlapped each
    // frame reaches the reader during the next Present (its read-back overlaps
    // drawing that one), and flushFrameReader hands out the last; a device that
    // cannot overlap hands each frame out during its own Present.
    virtual bool setFrameReader(FrameReader reader, int downsample = 1,
                                FrameReadTiming timing = FrameReadTiming::AtPresent) = 0;
    // Lays `layer` over every presented frame from now on, after the gamma
    // ramp (where the frame itself carries the ramp: a display's own ramp
    // would tint it too), clipped to the frame; an empty layer removes it.
    // The device keeps a copy. Text drawn this way stays legible whatever the
    // ramp does to the picture.
    virtual void setTopLayer(const TopLayer& layer) = 0;
    // Hands the reader the frame still being read back (overlapped timing), if any.
    virtual void flushFrameReader() = 0;
    // Waits until the renderer has carried out everything issued so far (timing).
    virtual void finish() = 0;
};

// The IDirect3D8 stand-in: adapter queries and device creation.
class IDirect3D8 {
public:
    virtual ~IDirect3D8() = default;
    virtual UINT GetAdapterModeCount(UINT adapter) = 0;
    virtual HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) = 0;
    virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) = 0;
    virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) = 0;
    virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                                 D3DPRESENT_PARAMETERS* params, RenderDevice** device) = 0;
    virtual ULONG Release() = 0;
};

// The two process-wide pointers. Set by the start-up; tests set and reset them.
RenderDevice* renderDevice();
void setRenderDevice(RenderDevice* device);
IDirect3D8* direct3D();
void setDirect3D(IDirect3D8* d3d);

// The process-wide capability record (adapter caps, then device caps once it exists).
D3DCAPS8& deviceCaps();

}  // namespace zemb
