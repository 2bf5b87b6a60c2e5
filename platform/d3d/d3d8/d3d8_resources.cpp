/*
 * Texture locks go straight to the real texture. Each vertex and index buffer keeps its bytes in
 * memory: Lock hands out a pointer into that copy, and Unlock copies the whole copy into the real
 * buffer. Around a reset the device calls releaseReal and then recreate, so the real buffer is
 * remade from the bytes that survived. Release takes a buffer off the device's registry, then
 * frees the real buffer and the wrapper.
 */
#include "platform/d3d/d3d8/d3d8_resources.h"

#include <algorithm>
#include <cstring>

namespace zemb {

HRESULT D3d8Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    return real_->LockRect(level, locked, rect, flags);
}

HRESULT D3d8Texture::UnlockRect(UINT level) { return real_->UnlockRect(level); }

// There is no reference count: the first Release frees the real texture and the wrapper and
// returns 0.
ULONG D3d8Texture::Release() {
    real_->Release();
    delete this;
    return 0;
}

namespace {

// The two overloads are chosen by the out-pointer type, so recreate's single templated call
// reaches the right Create method.
HRESULT createReal(::IDirect3DDevice8* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                   ::IDirect3DVertexBuffer8** out) {
    return device->CreateVertexBuffer(length, usage, fvf, pool, out);
}

HRESULT createReal(::IDirect3DDevice8* device, UINT length, DWORD usage, DWORD format, D3DPOOL pool,
                   ::IDirect3DIndexBuffer8** out) {
    return device->CreateIndexBuffer(length, usage, D3DFORMAT(format), pool, out);
}

}  // namespace

template <class Ours, class Real>
HRESULT D3d8Buffer<Ours, Real>::Lock(UINT offset, UINT size, BYTE** data, DWORD) {
    // The check is written as size > length - offset so that offset + size cannot overflow. For a
    // 100-byte buffer, offset 96 with size 8 fails because 8 > 4. Lock flags are ignored, and a
    // size of 0 passes.
    if (!data || offset > bytes_.size() || size > bytes_.size() - offset) return D3DERR_INVALIDCALL;
    *data = bytes_.data() + offset;
    return D3D_OK;
}

template <class Ours, class Real>
HRESULT D3d8Buffer<Ours, Real>::Unlock() {
    return upload();
}

template <class Ours, class Real>
HRESULT D3d8Buffer<Ours, Real>::upload() {
    if (!real_) return D3D_OK;  // lost: the bytes go up when it is made again
    BYTE* target = nullptr;
    // Upload always rewrites every byte, so a dynamic buffer can discard its old contents.
    const DWORD flags = (usage_ & D3DUSAGE_DYNAMIC) ? D3DLOCK_DISCARD : 0;
    const HRESULT locked = real_->Lock(0, UINT(bytes_.size()), &target, flags);
    if (FAILED(locked)) return locked;
    std::memcpy(target, bytes_.data(), bytes_.size());
    return real_->Unlock();
}

template <class Ours, class Real>
ULONG D3d8Buffer<Ours, Real>::Release() {
    registry_->erase(std::remove(registry_->begin(), registry_->end(), this), registry_->end());
    releaseReal();
    delete this;
    return 0;
}

template <class Ours, class Real>
void D3d8Buffer<Ours, Real>::releaseReal() {
    if (real_) real_->Release();
    real_ = nullptr;
}

template <class Ours, class Real>
HRESULT D3d8Buffer<Ours, Real>::recreate() {
    releaseReal();
    // The buffer is remade with the length, usage, format and pool it was made with. If that
    // fails, the bytes stay in memory and nothing is uploaded.
    const HRESULT made = createReal(device_, UINT(bytes_.size()), usage_, format_, pool_, &real_);
    if (FAILED(made)) return made;
    return upload();
}

// The member definitions live only in this file, so both buffer kinds are instantiated here.
template class D3d8Buffer<IDirect3DVertexBuffer8, ::IDirect3DVertexBuffer8>;
template class D3d8Buffer<IDirect3DIndexBuffer8, ::IDirect3DIndexBuffer8>;

}  // namespace zemb
