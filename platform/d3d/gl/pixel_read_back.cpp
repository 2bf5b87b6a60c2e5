#include "platform/d3d/gl/pixel_read_back.h"

#include <cstring>

namespace zemb {

namespace {

void bindForReading(GLuint framebuffer) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
}

void sizeFrame(FrameImage& out, int width, int height) {
    out.width = width;
    out.height = height;
    out.rgba.resize(size_t(width) * size_t(height) * 4);
}

// `pixels` pixels from `from` to `to` (which may be the same) through the levels.
void applyLevels(const std::uint8_t* from, std::uint8_t* to, std::size_t pixels, const ChannelLevels& levels) {
    for (std::size_t i = 0; i < pixels; ++i, from += 4, to += 4) {
        const std::uint8_t red = levels[from[0]], green = levels[256 + from[1]], blue = levels[512 + from[2]];
        to[0] = red;
        to[1] = green;
        to[2] = blue;
        to[3] = 255;
    }
}

#ifndef ZEMB_GLES
// The bytes at `from` (possibly out's own) into `out`, through the levels when given.
void copyOut(const std::uint8_t* from, const std::optional<ChannelLevels>& levels, FrameImage& out) {
    if (levels)
        applyLevels(from, out.rgba.data(), out.rgba.size() / 4, *levels);
    else if (from != out.rgba.data())
        std::memcpy(out.rgba.data(), from, out.rgba.size());
}
#endif

}  // namespace

PixelReadBack::~PixelReadBack() {
    for (Slot& slot : slots_) {
        if (slot.fence) glDeleteSync(slot.fence);
        if (slot.buffer) glDeleteBuffers(1, &slot.buffer);
    }
}

void PixelReadBack::readNow(GLuint framebuffer, int width, int height, const ChannelLevels* levels,
                            FrameImage& out) {
    sizeFrame(out, width, height);
    bindForReading(framebuffer);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    if (levels) applyLevels(out.rgba.data(), out.rgba.data(), out.rgba.size() / 4, *levels);
}

#ifdef ZEMB_GLES
// WebGL 2 reads buffers back only through its own calls: frames are read at once.
bool PixelReadBack::readOverlapped(GLuint framebuffer, int width, int height, const ChannelLevels* levels,
                                   FrameImage& out) {
    readNow(framebuffer, width, height, levels, out);
    return true;
}
bool PixelReadBack::takePending(FrameImage&) { return false; }
void PixelReadBack::dropPending() {}
void PixelReadBack::start(Slot&, GLuint, int, int, const ChannelLevels*) {}
void PixelReadBack::take(Slot&, FrameImage&) {}
#else
bool PixelReadBack::readOverlapped(GLuint framebuffer, int width, int height, const ChannelLevels* levels,
                                   FrameImage& out) {
    Slot& slot = slots_[next_];
    Slot& older = slots_[next_ ^ 1];
    start(slot, framebuffer, width, height, levels);
    next_ ^= 1;
    if (!older.pending) return false;
    take(older, out);
    return true;
}

bool PixelReadBack::takePending(FrameImage& out) {
    Slot& older = slots_[next_ ^ 1];
    if (!older.pending) return false;
    take(older, out);
    return true;
}

// No GL call: the fences go when their slots are used again.
void PixelReadBack::dropPending() {
    for (Slot& slot : slots_) slot.pending = false;
}

// The read goes into the slot's buffer; the fence marks its end, and the flush
// hands the frame to the renderer's threads now rather than at the next frame.
void PixelReadBack::start(Slot& slot, GLuint framebuffer, int width, int height, const ChannelLevels* levels) {
    const GLsizeiptr bytes = GLsizeiptr(width) * height * 4;
    if (!slot.buffer) glGenBuffers(1, &slot.buffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
    if (slot.capacity != bytes) {
        glBufferData(GL_PIXEL_PACK_BUFFER, bytes, nullptr, GL_STREAM_READ);
        slot.capacity = bytes;
    }
    bindForReading(framebuffer);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (slot.fence) glDeleteSync(slot.fence);
    slot.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    slot.width = width;
    slot.height = height;
    if (levels)
        slot.levels = *levels;
    else
        slot.levels.reset();
    slot.pending = true;
}

// Waits for the slot's read to end (long done by now, as a rule), then copies
// it out, through the levels when there are some.
void PixelReadBack::take(Slot& slot, FrameImage& out) {
    if (slot.fence) {
        while (glClientWaitSync(slot.fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000) == GL_TIMEOUT_EXPIRED) {
        }
        glDeleteSync(slot.fence);
        slot.fence = nullptr;
    }
    slot.pending = false;
    sizeFrame(out, slot.width, slot.height);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.buffer);
    const GLsizeiptr bytes = GLsizeiptr(out.rgba.size());
    const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, bytes, GL_MAP_READ_BIT);
    if (mapped) {
        copyOut(static_cast<const std::uint8_t*>(mapped), slot.levels, out);
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    } else {  // not expected; the slower way then
        glGetBufferSubData(GL_PIXEL_PACK_BUFFER, 0, bytes, out.rgba.data());
        copyOut(out.rgba.data(), slot.levels, out);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}
#endif

}  // namespace zemb
