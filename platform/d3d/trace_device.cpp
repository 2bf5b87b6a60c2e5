/*
 * Records calls to a render device as named lists of numbers, keeps the latest state each setter
 * set, and forwards each call to a wrapped device when one was given. Each created texture or
 * buffer gets a TraceResource, numbered from 1 in creation order and shared by all three kinds. It
 * also gets a wrapper whose Lock hands out a pointer into that resource's bytes and whose Unlock
 * copies those bytes into the wrapped device's resource. Calls that take a resource record its
 * number and forward the unwrapped inner pointer. Without a wrapped device, every method returns
 * success and GetDeviceCaps returns the fixed caps set in the constructor.
 */
#include "platform/d3d/trace_device.h"

#include <cstdio>
#include <cstring>

namespace zemb {

namespace {

// Appends r, g, b, a in that order, so SetMaterial and SetLight arguments follow the record's
// field order.
void appendColour(std::vector<double>& out, const D3DCOLORVALUE& c) {
    out.insert(out.end(), {c.r, c.g, c.b, c.a});
}

void appendVector(std::vector<double>& out, const D3DVECTOR& v) { out.insert(out.end(), {v.x, v.y, v.z}); }

}  // namespace

// "%.9g" gives enough digits to reproduce any float exactly and prints whole numbers without a
// point. For example, args {1, 0.25} print as "1, 0.25".
std::string TraceCall::text() const {
    std::string out = op + "(";
    char number[32];
    for (size_t i = 0; i < args.size(); ++i) {
        std::snprintf(number, sizeof number, "%.9g", args[i]);
        // The separator goes only before the second and later arguments, so a call with no
        // arguments prints as "BeginScene()".
        out += (i ? ", " : "");
        out += number;
    }
    return out + ")";
}

// Lockable resource shared by the three kinds: the trace keeps the bytes, and
// on Unlock copies them into the wrapped device's resource when there is one.
template <class Interface>
class TraceBuffer : public Interface {
public:
    // data_ refers to a TraceResource owned through a unique_ptr in the device, so its address
    // survives later resources being added. inner_ is null when there is no wrapped device.
    TraceBuffer(TraceResource& data, Interface* inner) : data_(data), inner_(inner) {}
    int traceId() const { return data_.id; }

protected:
    // An offset equal to the size is accepted and yields the end pointer. A larger offset fails
    // without counting a lock.
    HRESULT lockBytes(UINT offset, BYTE** out) {
        if (offset > data_.bytes.size()) return D3DERR_INVALIDCALL;
        ++data_.lockCount;
        *out = data_.bytes.data() + offset;
        return D3D_OK;
    }
    TraceResource& data_;
    Interface* inner_;
};

class TraceDevice::Texture final : public TraceBuffer<IDirect3DTexture8> {
public:
    using TraceBuffer::TraceBuffer;
    // Level, rectangle and flags are ignored, and the whole top image is returned from row 0.
    // Pitch is bytes divided by height: a 64 x 32 A8R8G8B8 texture has 8192 bytes, so the pitch is
    // 256. A height of 0 divides by 1 instead.
    HRESULT LockRect(UINT, D3DLOCKED_RECT* locked, const RECT*, DWORD) override {
        BYTE* bits = nullptr;
        lockBytes(0, &bits);
        locked->pBits = bits;
        locked->Pitch = static_cast<std::int32_t>(data_.bytes.size() / (data_.height ? data_.height : 1));
        return D3D_OK;
    }
    // Copies row by row because the wrapped texture's pitch may be wider than the traced rows. For
    // example, with 256-byte rows and an inner pitch of 512, row y lands at y * 512.
    HRESULT UnlockRect(UINT level) override {
        if (inner_) {
            D3DLOCKED_RECT target{};
            inner_->LockRect(level, &target, nullptr, 0);
            const size_t rowBytes = data_.bytes.size() / (data_.height ? data_.height : 1);
            for (UINT y = 0; y < data_.height; ++y)
                std::memcpy(static_cast<BYTE*>(target.pBits) + y * target.Pitch, &data_.bytes[y * rowBytes], rowBytes);
            inner_->UnlockRect(level);
        }
        return D3D_OK;
    }
    // Marks the record released and drops the inner resource once, so later unlocks copy nothing.
    // The wrapper stays owned by the device, so its bytes remain readable.
    ULONG Release() override {
        data_.released = true;
        if (inner_) inner_->Release();
        inner_ = nullptr;
        return 0;
    }
    // Size and format come from the trace record, not from the wrapped resource.
    UINT Width() const override { return data_.width; }
    UINT Height() const override { return data_.height; }
    D3DFORMAT Format() const override { return data_.format; }
    // Used by SetTexture to pass the wrapped texture on.
    IDirect3DTexture8* inner() const { return inner_; }
};

// Shared by vertex and index buffers, which both lock as one run of bytes.
template <class Interface>
class TraceLinearBuffer : public TraceBuffer<Interface> {
public:
    using TraceBuffer<Interface>::TraceBuffer;
    // The size and flags are ignored; the pointer reaches from the offset to the end of the
    // buffer.
    HRESULT Lock(UINT offset, UINT, BYTE** data, DWORD) override { return this->lockBytes(offset, data); }
    // Copies the whole buffer from byte 0, whatever range was locked.
    HRESULT Unlock() override {
        if (this->inner_) {
            BYTE* target = nullptr;
            this->inner_->Lock(0, 0, &target, 0);
            std::memcpy(target, this->data_.bytes.data(), this->data_.bytes.size());
            this->inner_->Unlock();
        }
        return D3D_OK;
    }
    ULONG Release() override {
        this->data_.released = true;
        if (this->inner_) this->inner_->Release();
        this->inner_ = nullptr;
        return 0;
    }
    // The byte count is the length given at creation.
    UINT Length() const override { return static_cast<UINT>(this->data_.bytes.size()); }
    Interface* inner() const { return this->inner_; }
};

class TraceDevice::VertexBuffer final : public TraceLinearBuffer<IDirect3DVertexBuffer8> {
    using TraceLinearBuffer::TraceLinearBuffer;
};
class TraceDevice::IndexBuffer final : public TraceLinearBuffer<IDirect3DIndexBuffer8> {
    using TraceLinearBuffer::TraceLinearBuffer;
};

// These caps are returned only when there is no wrapped device.
TraceDevice::TraceDevice(RenderDevice* inner) : inner_(inner) {
    caps_.DeviceType = D3DDEVTYPE_HAL;
    caps_.MaxTextureBlendStages = 8;
    caps_.MaxSimultaneousTextures = 8;
    caps_.MaxActiveLights = 8;
    caps_.MaxTextureWidth = caps_.MaxTextureHeight = 4096;
    caps_.MaxPrimitiveCount = 0xFFFFF;
    caps_.MaxVertexIndex = 0xFFFFF;
}

TraceDevice::~TraceDevice() = default;

// Appends, so calls_ keeps the order in which the calls were made.
void TraceDevice::record(const char* op, std::vector<double> args) { calls_.push_back({op, std::move(args)}); }

// Returns copies of the matching calls in order; a name never called gives an empty list.
std::vector<TraceCall> TraceDevice::callsNamed(const std::string& op) const {
    std::vector<TraceCall> out;
    for (const auto& call : calls_)
        if (call.op == op) out.push_back(call);
    return out;
}

std::vector<std::string> TraceDevice::callTexts() const {
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (const auto& call : calls_) out.push_back(call.text());
    return out;
}

// The id is the list size after the push, so the first resource gets 1 and numbers never repeat
// across kinds.
TraceResource& TraceDevice::addResource(TraceResource::Kind kind) {
    resources_.push_back(std::make_unique<TraceResource>());
    TraceResource& r = *resources_.back();
    r.kind = kind;
    r.id = static_cast<int>(resources_.size());
    return r;
}

// Ids of 0 or less, or past the last resource, give null; id n lives at index n - 1.
const TraceResource* TraceDevice::resource(int id) const {
    if (id < 1 || id > static_cast<int>(resources_.size())) return nullptr;
    return resources_[id - 1].get();
}

// A null pointer gives 0 and a pointer this device did not create gives -1, found by scanning all
// three wrapper lists.
int TraceDevice::resourceId(const void* resource) const {
    if (!resource) return 0;
    for (const auto& t : textures_)
        if (t.get() == resource) return t->traceId();
    for (const auto& b : vertexBuffers_)
        if (b.get() == resource) return b->traceId();
    for (const auto& b : indexBuffers_)
        if (b.get() == resource) return b->traceId();
    return -1;
}

// A state never set reads as 0, the same as one explicitly set to 0.
DWORD TraceDevice::renderState(D3DRENDERSTATETYPE state) const {
    auto it = renderStates_.find(state);
    return it == renderStates_.end() ? 0 : it->second;
}

DWORD TraceDevice::textureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const {
    auto it = stageStates_.find({stage, type});
    return it == stageStates_.end() ? 0 : it->second;
}

// Gives 0 both for a stage never bound and for a stage bound to null.
int TraceDevice::textureId(DWORD stage) const {
    auto it = stageTextures_.find(stage);
    return it == stageTextures_.end() ? 0 : it->second;
}

// Points into the map, so a later SetTransform of the same state changes what it shows.
const D3DMATRIX* TraceDevice::transform(D3DTRANSFORMSTATETYPE state) const {
    auto it = transforms_.find(state);
    return it == transforms_.end() ? nullptr : &it->second;
}

const D3DLIGHT8* TraceDevice::light(DWORD index) const {
    auto it = lights_.find(index);
    return it == lights_.end() ? nullptr : &it->second;
}

bool TraceDevice::lightEnabled(DWORD index) const {
    auto it = lightEnabled_.find(index);
    return it != lightEnabled_.end() && it->second;
}

HRESULT TraceDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                           DWORD stencil) {
    // Rectangles are recorded only as present (1) or absent (0), and the colour as its 32-bit
    // value.
    record("Clear", {double(count), rects ? 1.0 : 0.0, double(flags), double(color), z, double(stencil)});
    return inner_ ? inner_->Clear(count, rects, flags, color, z, stencil) : D3D_OK;
}

HRESULT TraceDevice::BeginScene() {
    record("BeginScene", {});
    return inner_ ? inner_->BeginScene() : D3D_OK;
}

HRESULT TraceDevice::EndScene() {
    record("EndScene", {});
    return inner_ ? inner_->EndScene() : D3D_OK;
}

HRESULT TraceDevice::Present(const RECT* source, const RECT* dest, HWND overrideWindow, const void* dirtyRegion) {
    record("Present", {source ? 1.0 : 0.0, dest ? 1.0 : 0.0, overrideWindow ? 1.0 : 0.0, dirtyRegion ? 1.0 : 0.0});
    HRESULT result = inner_ ? inner_->Present(source, dest, overrideWindow, dirtyRegion) : D3D_OK;
    // The wrapped device still presents, but a result set by setPresentResult replaces its result.
    // For example, D3DERR_DEVICELOST is returned even after a successful inner Present.
    return presentResult_ != D3D_OK ? presentResult_ : result;
}

void TraceDevice::SetGammaRamp(DWORD flags, const D3DGAMMARAMP* ramp) {
    record("SetGammaRamp", {double(flags)});
    // A null ramp is still recorded and forwarded but keeps the previous ramp_.
    if (ramp) ramp_ = *ramp;
    if (inner_) inner_->SetGammaRamp(flags, ramp);
}

HRESULT TraceDevice::GetDeviceCaps(D3DCAPS8* caps) {
    record("GetDeviceCaps", {});
    // With a wrapped device, its caps are returned and caps_ is left unused.
    if (inner_) return inner_->GetDeviceCaps(caps);
    *caps = caps_;
    return D3D_OK;
}

HRESULT TraceDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                   D3DPOOL pool, IDirect3DTexture8** texture) {
    record("CreateTexture", {double(width), double(height), double(levels), double(usage), double(format),
                             double(pool)});
    IDirect3DTexture8* inner = nullptr;
    // On inner failure the call stays recorded, but no resource or id is made, and
    // D3DERR_INVALIDCALL replaces the inner error code.
    if (inner_ && FAILED(inner_->CreateTexture(width, height, levels, usage, format, pool, &inner))) {
        *texture = nullptr;
        return D3DERR_INVALIDCALL;
    }
    TraceResource& r = addResource(TraceResource::Kind::Texture);
    r.width = width;
    r.height = height;
    r.format = format;
    r.usage = usage;
    r.pool = pool;
    // Only the two 32-bit formats get 4 bytes per pixel; every other format gets 2. For example,
    // 256 x 256 A1R5G5B5 gives 131072 bytes. Only the top level is stored, whatever levels says.
    const UINT bytesPerPixel = (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8) ? 4 : 2;
    r.bytes.assign(size_t(width) * height * bytesPerPixel, 0);
    textures_.push_back(std::make_unique<Texture>(r, inner));
    *texture = textures_.back().get();
    return D3D_OK;
}

HRESULT TraceDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                        IDirect3DVertexBuffer8** buffer) {
    record("CreateVertexBuffer", {double(length), double(usage), double(fvf), double(pool)});
    IDirect3DVertexBuffer8* inner = nullptr;
    if (inner_ && FAILED(inner_->CreateVertexBuffer(length, usage, fvf, pool, &inner))) {
        *buffer = nullptr;
        return D3DERR_INVALIDCALL;
    }
    TraceResource& r = addResource(TraceResource::Kind::VertexBuffer);
    r.usage = usage;
    r.fvf = fvf;
    r.pool = pool;
    r.bytes.assign(length, 0);
    vertexBuffers_.push_back(std::make_unique<VertexBuffer>(r, inner));
    *buffer = vertexBuffers_.back().get();
    return D3D_OK;
}

HRESULT TraceDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                       IDirect3DIndexBuffer8** buffer) {
    record("CreateIndexBuffer", {double(length), double(usage), double(format), double(pool)});
    IDirect3DIndexBuffer8* inner = nullptr;
    if (inner_ && FAILED(inner_->CreateIndexBuffer(length, usage, format, pool, &inner))) {
        *buffer = nullptr;
        return D3DERR_INVALIDCALL;
    }
    TraceResource& r = addResource(TraceResource::Kind::IndexBuffer);
    r.usage = usage;
    r.format = format;
    r.pool = pool;
    r.bytes.assign(length, 0);
    indexBuffers_.push_back(std::make_unique<IndexBuffer>(r, inner));
    *buffer = indexBuffers_.back().get();
    return D3D_OK;
}

HRESULT TraceDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    record("SetRenderState", {double(state), double(value)});
    // State is stored before forwarding, so it is kept even if the wrapped call fails.
    renderStates_[state] = value;
    return inner_ ? inner_->SetRenderState(state, value) : D3D_OK;
}

HRESULT TraceDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    record("SetTextureStageState", {double(stage), double(type), double(value)});
    stageStates_[{stage, type}] = value;
    return inner_ ? inner_->SetTextureStageState(stage, type, value) : D3D_OK;
}

HRESULT TraceDevice::SetTexture(DWORD stage, IDirect3DTexture8* texture) {
    // The texture must come from this device, because it is cast to Texture for forwarding. Null
    // records id 0.
    const int id = resourceId(texture);
    record("SetTexture", {double(stage), double(id)});
    stageTextures_[stage] = id;
    if (!inner_) return D3D_OK;
    return inner_->SetTexture(stage, texture ? static_cast<Texture*>(texture)->inner() : nullptr);
}

HRESULT TraceDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    // Records the state followed by the 16 matrix entries row by row; matrix must not be null.
    std::vector<double> args{double(state)};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) args.push_back(matrix->m[r][c]);
    record("SetTransform", std::move(args));
    transforms_[state] = *matrix;
    return inner_ ? inner_->SetTransform(state, matrix) : D3D_OK;
}

// Records 17 numbers: diffuse, ambient, specular and emissive as r, g, b, a, then Power.
HRESULT TraceDevice::SetMaterial(const D3DMATERIAL8* material) {
    std::vector<double> args;
    appendColour(args, material->Diffuse);
    appendColour(args, material->Ambient);
    appendColour(args, material->Specular);
    appendColour(args, material->Emissive);
    args.push_back(material->Power);
    record("SetMaterial", std::move(args));
    material_ = *material;
    return inner_ ? inner_->SetMaterial(material) : D3D_OK;
}

HRESULT TraceDevice::SetLight(DWORD index, const D3DLIGHT8* light) {
    // Records 27 numbers: index, type, three colours, position, direction, then the seven scalars.
    std::vector<double> args{double(index), double(light->Type)};
    appendColour(args, light->Diffuse);
    appendColour(args, light->Specular);
    appendColour(args, light->Ambient);
    appendVector(args, light->Position);
    appendVector(args, light->Direction);
    args.insert(args.end(), {light->Range, light->Falloff, light->Attenuation0, light->Attenuation1,
                             light->Attenuation2, light->Theta, light->Phi});
    record("SetLight", std::move(args));
    lights_[index] = *light;
    return inner_ ? inner_->SetLight(index, light) : D3D_OK;
}

HRESULT TraceDevice::LightEnable(DWORD index, BOOL enable) {
    record("LightEnable", {double(index), double(enable)});
    lightEnabled_[index] = enable != 0;
    return inner_ ? inner_->LightEnable(index, enable) : D3D_OK;
}

HRESULT TraceDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) {
    // Records the buffer's number and forwards the wrapped buffer, so the buffer must be one this
    // device made.
    record("SetStreamSource", {double(stream), double(resourceId(buffer)), double(stride)});
    if (!inner_) return D3D_OK;
    return inner_->SetStreamSource(stream, buffer ? static_cast<VertexBuffer*>(buffer)->inner() : nullptr, stride);
}

HRESULT TraceDevice::SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) {
    record("SetIndices", {double(resourceId(buffer)), double(baseVertexIndex)});
    if (!inner_) return D3D_OK;
    return inner_->SetIndices(buffer ? static_cast<IndexBuffer*>(buffer)->inner() : nullptr, baseVertexIndex);
}

HRESULT TraceDevice::SetVertexShader(DWORD handle) {
    record("SetVertexShader", {double(handle)});
    return inner_ ? inner_->SetVertexShader(handle) : D3D_OK;
}

HRESULT TraceDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    record("DrawPrimitive", {double(type), double(startVertex), double(primitiveCount)});
    return inner_ ? inner_->DrawPrimitive(type, startVertex, primitiveCount) : D3D_OK;
}

HRESULT TraceDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                                          UINT startIndex, UINT primitiveCount) {
    record("DrawIndexedPrimitive",
           {double(type), double(minIndex), double(numVertices), double(startIndex), double(primitiveCount)});
    return inner_ ? inner_->DrawIndexedPrimitive(type, minIndex, numVertices, startIndex, primitiveCount) : D3D_OK;
}

// After Release, calls are still recorded but are no longer forwarded.
ULONG TraceDevice::Release() {
    record("Release", {});
    if (inner_) inner_->Release();
    inner_ = nullptr;
    return 0;
}

// Not recorded, and false when there is no wrapped device.
bool TraceDevice::setFrameReader(FrameReader reader, int downsample, FrameReadTiming timing) {
    return inner_ && inner_->setFrameReader(std::move(reader), downsample, timing);
}

void TraceDevice::setTopLayer(const TopLayer& layer) {
    // Only the layer's width and height are recorded.
    record("setTopLayer", {double(layer.width), double(layer.height)});
    if (inner_) inner_->setTopLayer(layer);
}

// Not recorded, unlike the drawing calls.
void TraceDevice::flushFrameReader() {
    if (inner_) inner_->flushFrameReader();
}

void TraceDevice::finish() {
    if (inner_) inner_->finish();
}

}  // namespace zemb
