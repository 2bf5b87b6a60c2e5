/*
 * Holds the D3D texture and buffer objects in client memory and uploads them to GL when they are
 * bound. Texture levels and buffer bytes are written through locks, marked dirty on unlock, and
 * sent by the next bind or upload, which also creates the GL name on first use. takeGlName hands
 * the name back and marks everything dirty, so a later bind recreates the GL object from memory.
 * Index buffers cache their largest index over the whole buffer until the next unlock.
 */
#include "platform/d3d/gl/gl_resources.h"

#include <algorithm>
#include <cstring>

namespace zemb {

// Returns false for any unlisted format. The last field marks formats whose alpha bits are
// ignored.
bool textureFormatInfo(D3DFORMAT format, TextureFormatInfo* info) {
    switch (format) {
        case D3DFMT_A8R8G8B8: *info = {4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false}; return true;
        case D3DFMT_X8R8G8B8: *info = {4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, true}; return true;
        case D3DFMT_A1R5G5B5: *info = {2, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false}; return true;
        case D3DFMT_X1R5G5B5: *info = {2, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, true}; return true;
        case D3DFMT_R5G6B5: *info = {2, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true}; return true;
        case D3DFMT_A4R4G4B4: *info = {2, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false}; return true;
        default: return false;
    }
}

namespace {
// A field of `bits` bits widened to 8 bits, rounded.
BYTE widen(unsigned value, int bits) {
    // Example: 5 bits give max 31; the value 16 becomes (4080 + 15) / 31 = 132, and 31 becomes
    // 255.
    const unsigned max = (1u << bits) - 1u;
    return BYTE((value * 255u + max / 2u) / max);
}
}  // namespace

std::vector<BYTE> toRgba8(D3DFORMAT format, bool opaque, const BYTE* pixels, size_t count) {
    std::vector<BYTE> out(count * 4);
    const bool wide = format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
    for (size_t i = 0; i < count; ++i) {
        BYTE* o = &out[i * 4];
        if (wide) {  // B, G, R, A in memory
            o[0] = pixels[i * 4 + 2], o[1] = pixels[i * 4 + 1], o[2] = pixels[i * 4 + 0], o[3] = pixels[i * 4 + 3];
        } else {
            // A 16-bit pixel is read little-endian from two bytes.
            const unsigned v = unsigned(pixels[i * 2]) | unsigned(pixels[i * 2 + 1]) << 8;
            switch (format) {
                case D3DFMT_R5G6B5:
                    o[0] = widen(v >> 11, 5), o[1] = widen((v >> 5) & 63, 6), o[2] = widen(v & 31, 5), o[3] = 255;
                    break;
                case D3DFMT_A4R4G4B4:
                    o[0] = widen((v >> 8) & 15, 4), o[1] = widen((v >> 4) & 15, 4), o[2] = widen(v & 15, 4);
                    o[3] = widen(v >> 12, 4);
                    break;
                default:  // A1R5G5B5, X1R5G5B5
                    o[0] = widen((v >> 10) & 31, 5), o[1] = widen((v >> 5) & 31, 5), o[2] = widen(v & 31, 5);
                    o[3] = (v & 0x8000) ? 255 : 0;
                    break;
            }
        }
        // Formats whose alpha is ignored get full alpha, whatever the pixel's top bits hold.
        if (opaque) o[3] = 255;
    }
    return out;
}

// ---- textures -----------------------------------------------------------------

GlTexture::GlTexture(ResourceOwner& owner, UINT width, UINT height, UINT levels, D3DFORMAT format)
    : owner_(owner), width_(width), height_(height), format_(format) {
    textureFormatInfo(format, &info_);
    UINT w = width, h = height;
    for (UINT level = 0; level < levels; ++level) {
        // Each level halves its size, never below 1. Example: 64x16 with 4 levels gives 64x16,
        // 32x8, 16x4 and 8x2.
        levels_.emplace_back(size_t(w) * h * info_.bytesPerPixel, BYTE(0));
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    // Every level starts dirty, so the first bind allocates and uploads all of them.
    dirty_.assign(levels, true);
    dirtyCount_ = int(levels);
}

GlTexture::~GlTexture() = default;

HRESULT GlTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
    if (!locked || level >= levels_.size()) return D3DERR_INVALIDCALL;
    const UINT w = std::max(1u, width_ >> level), h = std::max(1u, height_ >> level);
    // Rows are tightly packed. Example: level 1 of a 64x16 A8R8G8B8 texture is 32 wide with a
    // pitch of 128, and a rect at left 2, top 3 starts at byte 3 * 128 + 2 * 4 = 392.
    const UINT pitch = w * info_.bytesPerPixel;
    size_t offset = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
            UINT(rect->right) > w || UINT(rect->bottom) > h)
            return D3DERR_INVALIDCALL;
        offset = size_t(rect->top) * pitch + size_t(rect->left) * info_.bytesPerPixel;
    }
    locked->Pitch = std::int32_t(pitch);
    locked->pBits = levels_[level].data() + offset;
    return D3D_OK;
}

HRESULT GlTexture::UnlockRect(UINT level) {
    if (level >= levels_.size()) return D3DERR_INVALIDCALL;
    // dirtyCount_ counts distinct dirty levels, so unlocking a level twice adds one only. The
    // whole level is uploaded again, whatever rect was locked.
    if (!dirty_[level]) ++dirtyCount_;
    dirty_[level] = true;
    return D3D_OK;
}

ULONG GlTexture::Release() {
    owner_.destroy(this);
    return 0;
}

GLuint GlTexture::bind() {
    const bool fresh = name_ == 0;
    if (fresh) glGenTextures(1, &name_);
    glBindTexture(GL_TEXTURE_2D, name_);
    if (fresh) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels_.size()) - 1);
#ifndef ZEMB_GLES  // WebGL 2 has no swizzles: the upload sets the alpha instead
        if (info_.opaque) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
#endif
    }
    // With nothing dirty, bind only binds.
    if (!dirtyCount_) return name_;
    // Alignment 1 matches the tightly packed rows. Example: 3 pixels of 2 bytes make 6-byte rows,
    // which 4-byte alignment would misread.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    for (size_t level = 0; level < levels_.size(); ++level) {
        if (!dirty_[level]) continue;
        const GLsizei w = GLsizei(std::max(1u, width_ >> level)), h = GLsizei(std::max(1u, height_ >> level));
        // Row 0 of a D3D texture is its top; GL's texture row 0 is read at t = 0, which is where
        // D3D's v = 0 samples, so rows go up as they are.
#ifdef ZEMB_GLES
        // OpenGL ES takes no BGRA orders: every format goes up as 8-bit RGBA.
        const std::vector<BYTE> rgba = toRgba8(format_, info_.opaque, levels_[level].data(), size_t(w) * size_t(h));
        if (fresh)
            glTexImage2D(GL_TEXTURE_2D, GLint(level), GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        else
            glTexSubImage2D(GL_TEXTURE_2D, GLint(level), 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
#else
        if (fresh)
            glTexImage2D(GL_TEXTURE_2D, GLint(level), GLint(info_.internalFormat), w, h, 0, info_.format, info_.type,
                         levels_[level].data());
        else
            glTexSubImage2D(GL_TEXTURE_2D, GLint(level), 0, 0, w, h, info_.format, info_.type, levels_[level].data());
#endif
        dirty_[level] = false;
    }
    dirtyCount_ = 0;
    return name_;
}


GLuint GlTexture::takeGlName() {
    GLuint name = name_;
    name_ = 0;
    // With the name handed out, all levels are marked dirty so that a later bind rebuilds the
    // texture from memory.
    dirty_.assign(levels_.size(), true);
    dirtyCount_ = int(levels_.size());
    return name;
}

// ---- buffers --------------------------------------------------------------------

HRESULT BufferBytes::lock(UINT offset, UINT size, BYTE** data) {
    if (!data) return D3DERR_INVALIDCALL;
    // The check subtracts instead of adding, so offset + size cannot overflow. Example: a 100-byte
    // buffer takes offset 90 with size 10, but refuses size 11.
    if (offset > bytes_.size() || size > bytes_.size() - offset) {
        *data = nullptr;
        return D3DERR_INVALIDCALL;
    }
    *data = bytes_.data() + offset;
    return D3D_OK;
}

GLuint BufferBytes::upload(GLenum target, bool dynamic) {
    if (!name_) glGenBuffers(1, &name_);
    glBindBuffer(target, name_);
    if (dirty_) {
        // Whole-buffer refresh: for a dynamic buffer this orphans the old storage,
        // so a frame still reading it is not waited for.
        if (dynamic || uploadedLength_ != bytes_.size())
            glBufferData(target, GLsizeiptr(bytes_.size()), bytes_.data(), dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
        else
            glBufferSubData(target, 0, GLsizeiptr(bytes_.size()), bytes_.data());
        uploadedLength_ = UINT(bytes_.size());
        dirty_ = false;
    }
    return name_;
}

GLuint BufferBytes::takeGlName() {
    GLuint name = name_;
    name_ = 0;
    uploadedLength_ = 0;
    dirty_ = true;
    return name;
}

ULONG GlVertexBuffer::Release() {
    owner_.destroy(this);
    return 0;
}

HRESULT GlIndexBuffer::Unlock() {
    data_.unlock();
    // Any lock may have changed the indices, so the cached whole-buffer maximum is dropped.
    wholeMaxValid_ = false;
    return D3D_OK;
}

ULONG GlIndexBuffer::Release() {
    owner_.destroy(this);
    return 0;
}

std::uint32_t GlIndexBuffer::maxIndex(UINT first, UINT count) {
    const UINT total = indexCount();
    // A range from 0 that covers every index counts as the whole buffer, and only that case reads
    // or fills the cache.
    const bool whole = first == 0 && count >= total;
    if (whole && wholeMaxValid_) return wholeMax_;
    std::uint32_t best = 0;
    const BYTE* bytes = data_.bytes().data();
    // The loop also stops at the index count, and an empty range gives 0.
    for (UINT i = first; i < first + count && i < total; ++i) {
        std::uint32_t value = 0;
        if (indexSize() == 4) {
            std::memcpy(&value, bytes + size_t(i) * 4, 4);
        } else {
            std::uint16_t v16 = 0;
            std::memcpy(&v16, bytes + size_t(i) * 2, 2);
            value = v16;
        }
        best = std::max(best, value);
    }
    if (whole) {
        wholeMax_ = best;
        wholeMaxValid_ = true;
    }
    return best;
}

}  // namespace zemb
