/*
 * Wraps a real IDirect3DDevice8, forwarding calls while it records the state it sets, so that
 * restore can replay that state after a reset. Each frame's Clear asks recovery_ whether drawing
 * may go on. Until a later Clear says yes, drawing, scene and Present calls return
 * D3DERR_DEVICELOST. Present sends the gamma ramp through routing_, either to the display or onto
 * the back buffer, then blends the top layer and gives a copy of the frame to the reader. Buffer
 * wrappers are kept in vertexBuffers_ and indexBuffers_: releaseDefaultPool drops their
 * default-pool buffers and restore recreates them.
 */
#include "platform/d3d/d3d8/d3d8_device.h"

#include <windows.h>

namespace zemb {

namespace {

bool isThirtyTwoBit(D3DFORMAT format) { return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8; }

}  // namespace

D3d8Device::D3d8Device(::IDirect3DDevice8* device, const D3DPRESENT_PARAMETERS& params, bool deviceGamma)
    : device_(device),
      params_(params),
      // Only a lockable back buffer of 32-bit pixels can carry the ramp (finishFrame).
      routing_(deviceGamma,
               (params.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0 && isThirtyTwoBit(params.BackBufferFormat)) {
    // Identity ramp: i*257 spans 0..65535 (255*257 = 65535). rampTables_ is rebuilt whenever ramp_
    // changes.
    for (int i = 0; i < 256; ++i) ramp_.red[i] = ramp_.green[i] = ramp_.blue[i] = WORD(i * 257);
    rampTables_ = rampTables(ramp_);
}

D3d8Device::~D3d8Device() {
    // The wrapper owns one reference to the real device.
    if (device_) device_->Release();
}

// Each Release destroys the wrapper at once; no count is kept.
ULONG D3d8Device::Release() {
    delete this;
    return 0;
}

// ---- frame ---------------------------------------------------------------------------

HRESULT D3d8Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
    // A frame starts with its clear: the moment to find out whether the device is back.
    drawing_ = recovery_.readyToDraw(*this);
    // drawing_ stays false until a later Clear finds the device ready.
    if (!drawing_) return D3DERR_DEVICELOST;
    return device_->Clear(count, reinterpret_cast<const ::D3DRECT*>(rects), flags, color, z, stencil);
}

HRESULT D3d8Device::BeginScene() { return drawing_ ? device_->BeginScene() : D3DERR_DEVICELOST; }
HRESULT D3d8Device::EndScene() { return drawing_ ? device_->EndScene() : D3DERR_DEVICELOST; }

HRESULT D3d8Device::Present(const RECT* source, const RECT* dest, HWND overrideWindow, const void* dirtyRegion) {
    if (!drawing_) return D3DERR_DEVICELOST;
    // The display's ramp follows the layer: identity while the frame carries the ramp under it.
    if (auto display = routing_.update(ramp_, !topLayer_.empty())) device_->SetGammaRamp(0, &*display);
    // The back buffer is locked only when there is work for it: a ramp to apply, a reader, or a
    // layer.
    if (routing_.rampOnFrame() || reader_ || !topLayer_.empty()) finishFrame();
    return device_->Present(source, dest, overrideWindow, static_cast<const RGNDATA*>(dirtyRegion));
}

// The ramp on the back buffer where the display has none, and the frame to the reader.
void D3d8Device::finishFrame() {
    // Only 32-bit back buffers are touched; any other format is presented unchanged.
    if (!isThirtyTwoBit(params_.BackBufferFormat)) return;
    ::IDirect3DSurface8* back = nullptr;
    if (FAILED(device_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back)) || !back) return;
    D3DLOCKED_RECT locked{};
    const int width = int(params_.BackBufferWidth), height = int(params_.BackBufferHeight);
    if (SUCCEEDED(back->LockRect(&locked, nullptr, 0))) {
        auto* pixels = static_cast<std::uint8_t*>(locked.pBits);
        const bool onFrame = routing_.rampOnFrame();
        if (onFrame) applyRampToBgrx(pixels, locked.Pitch, width, height, rampTables_);
        // After the ramp on the frame, which the display then leaves as it is (RampRouting).
        blendTopLayerBgrx(pixels, locked.Pitch, width, height, topLayer_);
        if (reader_) {
            frame_.width = width;
            frame_.height = height;
            frame_.rgba.resize(std::size_t(width) * std::size_t(height) * 4);
            // When the ramp is not on the frame, the copy applies the tables so the reader sees
            // corrected colours. When it is on the frame, passing nullptr keeps it from being
            // applied twice.
            copyBgrxToRgba(pixels, locked.Pitch, width, height, onFrame ? nullptr : &rampTables_,
                           frame_.rgba.data());
        }
        back->UnlockRect();
        // The reader is called after UnlockRect, on the copy, so it never runs while the surface
        // is locked.
        if (reader_) reader_(frame_);
    }
    back->Release();
}

void D3d8Device::setTopLayer(const TopLayer& layer) { topLayer_ = layer; }

void D3d8Device::SetGammaRamp(DWORD flags, const D3DGAMMARAMP* ramp) {
    if (!ramp) return;
    // The ramp is kept even when the display is not updated, since finishFrame and restore read
    // it.
    ramp_ = *ramp;
    rampTables_ = rampTables(ramp_);
    if (auto display = routing_.update(ramp_, !topLayer_.empty())) device_->SetGammaRamp(flags, &*display);
}

HRESULT D3d8Device::GetDeviceCaps(D3DCAPS8* caps) { return device_->GetDeviceCaps(caps); }

bool D3d8Device::setFrameReader(FrameReader reader, int downsample, FrameReadTiming) {
    // A reader needs downsample 1 and a lockable back buffer. Clearing the reader always succeeds,
    // and the timing argument is ignored.
    if (reader && (downsample != 1 || (params_.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) == 0)) return false;
    reader_ = std::move(reader);
    return true;
}

// ---- resources -------------------------------------------------------------------------

HRESULT D3d8Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture8** texture) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    ::IDirect3DTexture8* real = nullptr;
    const HRESULT made = device_->CreateTexture(width, height, levels, usage, format, pool, &real);
    if (FAILED(made)) return made;
    *texture = new D3d8Texture(real, width, height, format);
    return D3D_OK;
}

HRESULT D3d8Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer8** buffer) {
    return createBuffer(vertexBuffers_, length, usage, fvf, pool, buffer, [&](::IDirect3DVertexBuffer8** real) {
        return device_->CreateVertexBuffer(length, usage, fvf, pool, real);
    });
}

HRESULT D3d8Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer8** buffer) {
    return createBuffer(indexBuffers_, length, usage, format, pool, buffer, [&](::IDirect3DIndexBuffer8** real) {
        return device_->CreateIndexBuffer(length, usage, format, pool, real);
    });
}

// Shared by both buffer kinds. The wrapper receives the creation arguments and a pointer to the
// list that releaseDefaultPool and restore walk.
template <class Wrapper, class Interface, class Create>
HRESULT D3d8Device::createBuffer(std::vector<Wrapper*>& made, UINT length, DWORD usage, DWORD format, D3DPOOL pool,
                                 Interface** buffer, Create create) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    typename Wrapper::RealBuffer* real = nullptr;
    const HRESULT result = create(&real);
    if (FAILED(result)) return result;
    *buffer = new Wrapper(device_, real, length, usage, format, pool, &made);
    return D3D_OK;
}

// ---- state -----------------------------------------------------------------------------

HRESULT D3d8Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    // Each setter records the value before forwarding it, even if the forward fails, so restore
    // replays the last value asked for.
    renderStates_[state] = value;
    return device_->SetRenderState(state, value);
}

HRESULT D3d8Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    // Keyed by the (stage, type) pair; a later set for the same pair replaces the earlier one.
    stageStates_[{stage, DWORD(type)}] = value;
    return device_->SetTextureStageState(stage, type, value);
}

HRESULT D3d8Device::SetTexture(DWORD stage, IDirect3DTexture8* texture) {
    // Textures given here must be wrappers made by CreateTexture; null unbinds the stage.
    auto* ours = static_cast<D3d8Texture*>(texture);
    return device_->SetTexture(stage, ours ? ours->real() : nullptr);
}

HRESULT D3d8Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    transforms_[state] = *matrix;
    return device_->SetTransform(state, matrix);
}

HRESULT D3d8Device::SetMaterial(const D3DMATERIAL8* material) {
    if (!material) return D3DERR_INVALIDCALL;
    material_ = *material;
    hasMaterial_ = true;
    return device_->SetMaterial(material);
}

HRESULT D3d8Device::SetLight(DWORD index, const D3DLIGHT8* light) {
    if (!light) return D3DERR_INVALIDCALL;
    lights_[index] = *light;
    return device_->SetLight(index, light);
}

HRESULT D3d8Device::LightEnable(DWORD index, BOOL enable) {
    lightEnables_[index] = enable;
    return device_->LightEnable(index, enable);
}

// ---- drawing ---------------------------------------------------------------------------

HRESULT D3d8Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) {
    // Only stream 0 is kept and replayed.
    if (stream != 0) return D3DERR_INVALIDCALL;
    stream_ = static_cast<D3d8VertexBuffer*>(buffer);
    stride_ = stride;
    return device_->SetStreamSource(0, stream_ ? stream_->real() : nullptr, stride);
}

HRESULT D3d8Device::SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) {
    indices_ = static_cast<D3d8IndexBuffer*>(buffer);
    baseVertex_ = baseVertexIndex;
    return device_->SetIndices(indices_ ? indices_->real() : nullptr, baseVertexIndex);
}

HRESULT D3d8Device::SetVertexShader(DWORD handle) {
    vertexShader_ = handle;
    return device_->SetVertexShader(handle);
}

HRESULT D3d8Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    if (!drawing_) return D3DERR_DEVICELOST;
    return device_->DrawPrimitive(type, startVertex, primitiveCount);
}

HRESULT D3d8Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                         UINT primitiveCount) {
    if (!drawing_) return D3DERR_DEVICELOST;
    return device_->DrawIndexedPrimitive(type, minIndex, numVertices, startIndex, primitiveCount);
}

// ---- a lost device -----------------------------------------------------------------------

HRESULT D3d8Device::TestCooperativeLevel() { return device_->TestCooperativeLevel(); }

void D3d8Device::releaseDefaultPool() {
    // Both bindings are cleared first, so the device holds no reference to the buffers being
    // released.
    device_->SetStreamSource(0, nullptr, 0);
    device_->SetIndices(nullptr, 0);
    for (D3d8VertexBuffer* buffer : vertexBuffers_)
        if (buffer->inDefaultPool()) buffer->releaseReal();
    for (D3d8IndexBuffer* buffer : indexBuffers_)
        if (buffer->inDefaultPool()) buffer->releaseReal();
}

HRESULT D3d8Device::reset() {
    // Reset takes a non-const pointer; passing a copy keeps params_ as it was first given.
    D3DPRESENT_PARAMETERS params = params_;
    return device_->Reset(&params);
}

void D3d8Device::restore() {
    // Buffers are recreated before state is replayed, so the rebinding below binds the new
    // buffers.
    for (D3d8VertexBuffer* buffer : vertexBuffers_)
        if (buffer->inDefaultPool()) buffer->recreate();
    for (D3d8IndexBuffer* buffer : indexBuffers_)
        if (buffer->inDefaultPool()) buffer->recreate();
    for (const auto& [state, value] : renderStates_) device_->SetRenderState(D3DRENDERSTATETYPE(state), value);
    for (const auto& [key, value] : stageStates_)
        device_->SetTextureStageState(key.first, D3DTEXTURESTAGESTATETYPE(key.second), value);
    for (const auto& [state, matrix] : transforms_) device_->SetTransform(D3DTRANSFORMSTATETYPE(state), &matrix);
    for (const auto& [index, light] : lights_) device_->SetLight(index, &light);
    for (const auto& [index, enable] : lightEnables_) device_->LightEnable(index, enable);
    if (hasMaterial_) device_->SetMaterial(&material_);
    device_->SetVertexShader(vertexShader_);
    // These go through the wrappers, which forward the recreated real() buffers.
    SetStreamSource(0, stream_, stride_);
    SetIndices(indices_, baseVertex_);
    // forget drops what routing_ believes the display holds, so the update resends the ramp to the
    // reset device.
    routing_.forget();
    if (auto display = routing_.update(ramp_, !topLayer_.empty())) device_->SetGammaRamp(0, &*display);
}

void D3d8Device::wait() { ::Sleep(20); }

}  // namespace zemb
