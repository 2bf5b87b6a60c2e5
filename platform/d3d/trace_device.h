// TraceDevice: a RenderDevice that records every call with its arguments, in
// order, and keeps what was written into textures and buffers so tests can
// read it back. It can wrap another device and forward every call to it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d/render_device.h"

namespace zemb {

// One recorded call: the operation's name and its arguments as numbers.
// Resources appear as their creation number (1, 2, ...; 0 for null), pointers
// to records as their fields in declaration order (a matrix as 16 floats).
struct TraceCall {
    std::string op;
    std::vector<double> args;

    std::string text() const;  // "SetRenderState(137, 1)"
    bool operator==(const TraceCall&) const = default;
};

// A resource made by the TraceDevice; its bytes stay readable after Unlock.
struct TraceResource {
    enum class Kind { Texture, VertexBuffer, IndexBuffer } kind;
    int id = 0;
    UINT width = 0, height = 0;  // textures
    D3DFORMAT format = D3DFMT_UNKNOWN;
    DWORD usage = 0, fvf = 0;
    D3DPOOL pool = D3DPOOL_DEFAULT;
    std::vector<BYTE> bytes;
    int lockCount = 0;
    bool released = false;
};

class TraceDevice final : public RenderDevice {
public:
    explicit TraceDevice(RenderDevice* inner = nullptr);
    ~TraceDevice() override;

    // Recorded calls, oldest first.
    const std::vector<TraceCall>& calls() const { return calls_; }
    std::vector<TraceCall> callsNamed(const std::string& op) const;
    std::vector<std::string> callTexts() const;
    void clearCalls() { calls_.clear(); }

    // Resources by creation number (1-based), and the number a resource got.
    const TraceResource* resource(int id) const;
    int resourceId(const void* resource) const;

    // The state the calls have set so far.
    DWORD renderState(D3DRENDERSTATETYPE state) const;
    DWORD textureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const;
    int textureId(DWORD stage) const;  // resource number bound to a stage, 0 for none
    const D3DMATRIX* transform(D3DTRANSFORMSTATETYPE state) const;
    const D3DLIGHT8* light(DWORD index) const;
    bool lightEnabled(DWORD index) const;
    const D3DMATERIAL8& material() const { return material_; }
    const D3DGAMMARAMP& gammaRamp() const { return ramp_; }

    // What Present returns (D3D_OK by default; D3DERR_DEVICELOST to simulate a loss).
    void setPresentResult(HRESULT result) { presentResult_ = result; }

    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND overrideWindow,
                    const void* dirtyRegion) override;
    void SetGammaRamp(DWORD flags, const D3DGAMMARAMP* ramp) override;
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture8** texture) override;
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
    // Forwarded to the wrapped device; without one there are no frames to read.
    bool setFrameReader(FrameReader reader, int downsample = 1,
                        FrameReadTiming timing = FrameReadTiming::AtPresent) override;
    void flushFrameReader() override;
    void setTopLayer(const TopLayer& layer) override;
    void finish() override;

    class Texture;
    class VertexBuffer;
    class IndexBuffer;

private:
    void record(const char* op, std::vector<double> args);
    TraceResource& addResource(TraceResource::Kind kind);

    RenderDevice* inner_;
    std::vector<TraceCall> calls_;
    std::vector<std::unique_ptr<TraceResource>> resources_;
    std::vector<std::unique_ptr<Texture>> textures_;
    std::vector<std::unique_ptr<VertexBuffer>> vertexBuffers_;
    std::vector<std::unique_ptr<IndexBuffer>> indexBuffers_;
    std::map<DWORD, DWORD> renderStates_;
    std::map<std::pair<DWORD, DWORD>, DWORD> stageStates_;
    std::map<DWORD, int> stageTextures_;
    std::map<DWORD, D3DMATRIX> transforms_;
    std::map<DWORD, D3DLIGHT8> lights_;
    std::map<DWORD, bool> lightEnabled_;
    D3DMATERIAL8 material_{};
    D3DGAMMARAMP ramp_{};
    D3DCAPS8 caps_{};
    HRESULT presentResult_ = D3D_OK;
};

}  // namespace zemb
