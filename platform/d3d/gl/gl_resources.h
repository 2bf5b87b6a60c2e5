// Textures, vertex buffers and index buffers of the GlDevice. Their bytes live
// in memory (as D3D's managed pool keeps a system copy); the GL object is made
// or refreshed lazily by the thread that draws with them, so creating and
// filling resources needs no GL context.
#pragma once

#include <cstdint>
#include <cstddef>
#include <vector>

#include "platform/d3d/gl/gl_api.h"
#include "platform/d3d/render_device.h"

namespace zemb {

class GlTexture;
class GlVertexBuffer;
class GlIndexBuffer;

// The device side of a resource's life: Release hands the resource back.
class ResourceOwner {
public:
    virtual void destroy(GlTexture* texture) = 0;
    virtual void destroy(GlVertexBuffer* buffer) = 0;
    virtual void destroy(GlIndexBuffer* buffer) = 0;

protected:
    ~ResourceOwner() = default;
};

// How a D3DFORMAT maps to GL: bytes per texel, internal format, upload format
// and type, and whether alpha reads as 1.
struct TextureFormatInfo {
    UINT bytesPerPixel;
    GLenum internalFormat, format, type;
    bool opaque;
};
// False for formats the device cannot make textures of.
bool textureFormatInfo(D3DFORMAT format, TextureFormatInfo* info);

// `count` pixels of a texture format (A8R8G8B8, X8R8G8B8, R5G6B5, A1R5G5B5,
// X1R5G5B5, A4R4G4B4) as 8-bit R, G, B, A bytes, the narrow fields widened with
// rounding and alpha 255 when `opaque`. What OpenGL ES (WebGL 2) takes instead
// of the desktop's BGRA orders.
std::vector<BYTE> toRgba8(D3DFORMAT format, bool opaque, const BYTE* pixels, std::size_t count);

class GlTexture final : public IDirect3DTexture8 {
public:
    GlTexture(ResourceOwner& owner, UINT width, UINT height, UINT levels, D3DFORMAT format);
    ~GlTexture() override;

    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
    ULONG Release() override;
    UINT Width() const override { return width_; }
    UINT Height() const override { return height_; }
    D3DFORMAT Format() const override { return format_; }

    UINT levelCount() const { return UINT(levels_.size()); }
    // Whether bind() has work to do beyond binding: no GL texture yet, or changed bytes.
    bool needsUpload() const { return name_ == 0 || dirtyCount_ > 0; }
    GLuint glName() const { return name_; }
    // The GL texture, made or refreshed from memory first. Draw thread, context current.
    GLuint bind();
    // Takes the GL name away (for deletion by the device); 0 when never uploaded.
    GLuint takeGlName();

private:
    ResourceOwner& owner_;
    UINT width_, height_;
    D3DFORMAT format_;
    TextureFormatInfo info_{};
    std::vector<std::vector<BYTE>> levels_;
    std::vector<bool> dirty_;
    int dirtyCount_ = 0;
    GLuint name_ = 0;
};

// Shared by vertex and index buffers: bytes in memory, a GL buffer on demand.
class BufferBytes {
public:
    explicit BufferBytes(UINT length) : bytes_(length, 0) {}
    HRESULT lock(UINT offset, UINT size, BYTE** data);
    void unlock() { dirty_ = true; }
    UINT length() const { return UINT(bytes_.size()); }
    const std::vector<BYTE>& bytes() const { return bytes_; }
    bool dirty() const { return dirty_; }
    // Makes or refreshes the GL buffer bound to `target`; returns its name.
    GLuint upload(GLenum target, bool dynamic);
    GLuint takeGlName();
    GLuint glName() const { return name_; }

private:
    std::vector<BYTE> bytes_;
    bool dirty_ = true;
    GLuint name_ = 0;
    UINT uploadedLength_ = 0;
};

class GlVertexBuffer final : public IDirect3DVertexBuffer8 {
public:
    GlVertexBuffer(ResourceOwner& owner, UINT length, DWORD usage, DWORD fvf)
        : owner_(owner), data_(length), usage_(usage), fvf_(fvf) {}
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD) override { return data_.lock(offset, size, data); }
    HRESULT Unlock() override {
        data_.unlock();
        return D3D_OK;
    }
    ULONG Release() override;
    UINT Length() const override { return data_.length(); }

    DWORD fvf() const { return fvf_; }
    BufferBytes& data() { return data_; }
    // The GL buffer, uploaded first if the bytes changed. Context current.
    GLuint bind() { return data_.upload(GL_ARRAY_BUFFER, (usage_ & D3DUSAGE_DYNAMIC) != 0); }

private:
    ResourceOwner& owner_;
    BufferBytes data_;
    DWORD usage_;
    DWORD fvf_;
};

class GlIndexBuffer final : public IDirect3DIndexBuffer8 {
public:
    GlIndexBuffer(ResourceOwner& owner, UINT length, D3DFORMAT format)
        : owner_(owner), data_(length), format_(format) {}
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD) override { return data_.lock(offset, size, data); }
    HRESULT Unlock() override;
    ULONG Release() override;
    UINT Length() const override { return data_.length(); }

    UINT indexSize() const { return format_ == D3DFMT_INDEX32 ? 4 : 2; }
    GLenum glIndexType() const { return format_ == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT; }
    UINT indexCount() const { return Length() / indexSize(); }
    // Largest index among `count` indices from `first` (for bounds checks).
    std::uint32_t maxIndex(UINT first, UINT count);
    BufferBytes& data() { return data_; }
    // Binds the GL buffer to the element target of the bound vertex array, uploading first if needed.
    GLuint bind() { return data_.upload(GL_ELEMENT_ARRAY_BUFFER, false); }

private:
    ResourceOwner& owner_;
    BufferBytes data_;
    D3DFORMAT format_;
    // Cached largest index of the whole buffer, valid until the next Unlock.
    std::uint32_t wholeMax_ = 0;
    bool wholeMaxValid_ = false;
};

}  // namespace zemb
