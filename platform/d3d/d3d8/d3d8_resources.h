// Our resource interfaces over Direct3D 8's own (D3D8 backend internals).
// Textures, index and vertex buffers forward to the real ones; those of the
// default pool keep their bytes in memory so a reset device can make them again.
#pragma once

#include <vector>

#include "platform/d3d/render_device.h"

namespace zemb {

class D3d8Texture final : public IDirect3DTexture8 {
public:
    D3d8Texture(::IDirect3DTexture8* real, UINT width, UINT height, D3DFORMAT format)
        : real_(real), width_(width), height_(height), format_(format) {}
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
    ULONG Release() override;
    UINT Width() const override { return width_; }
    UINT Height() const override { return height_; }
    D3DFORMAT Format() const override { return format_; }
    ::IDirect3DTexture8* real() const { return real_; }

private:
    ~D3d8Texture() override = default;
    ::IDirect3DTexture8* real_;
    UINT width_, height_;
    D3DFORMAT format_;
};

// A vertex or index buffer: locked in memory, copied to the real one on Unlock.
template <class Ours, class Real>
class D3d8Buffer final : public Ours {
public:
    using RealBuffer = Real;
    // `registry`: the device's list of its buffers, which Release takes this one off.
    D3d8Buffer(::IDirect3DDevice8* device, Real* real, UINT length, DWORD usage, DWORD format, D3DPOOL pool,
               std::vector<D3d8Buffer*>* registry)
        : device_(device), real_(real), bytes_(length), usage_(usage), format_(format), pool_(pool),
          registry_(registry) {
        registry_->push_back(this);
    }
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
    HRESULT Unlock() override;
    ULONG Release() override;
    UINT Length() const override { return UINT(bytes_.size()); }
    Real* real() const { return real_; }
    bool inDefaultPool() const { return pool_ == D3DPOOL_DEFAULT; }
    // Reset: the real buffer goes, then comes back with the same bytes.
    void releaseReal();
    HRESULT recreate();

private:
    ~D3d8Buffer() override = default;
    HRESULT upload();
    ::IDirect3DDevice8* device_;
    Real* real_;
    std::vector<BYTE> bytes_;
    DWORD usage_, format_;
    D3DPOOL pool_;
    std::vector<D3d8Buffer*>* registry_;
};

using D3d8VertexBuffer = D3d8Buffer<IDirect3DVertexBuffer8, ::IDirect3DVertexBuffer8>;
using D3d8IndexBuffer = D3d8Buffer<IDirect3DIndexBuffer8, ::IDirect3DIndexBuffer8>;

}  // namespace zemb
