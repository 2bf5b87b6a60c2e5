#include "platform/d3d/gl/pixel_read_back.h"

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

}  // namespace

PixelReadBack::~PixelReadBack() {
    for (Slot& slot : slots_) {
        if (slot.fence) glDeleteSync(slot.fence);
        if (slot.buffer) glDeleteBuffers(1, &slot.buffer);
    }
}

void PixelReadBack::readNow(GLuint framebuffer, int width, int height, FrameImage& out) {
    sizeFrame(out, width, height);
    bindForReading(framebuffer);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
}

#ifdef ZEMB_GLES
// WebGL 2 reads buffers back only through its own calls: frames are read at once.
bool PixelReadBack::readOverlapped(GLuint framebuffer, int width, int height, FrameImage& out) {
    readNow(framebuffer, width, height, out);
    return true;
}
bool PixelReadBack::takePending(FrameImage&) { return false; }
void PixelReadBack::dropPending() {}
void PixelReadBack::start(Slot&, GLuint, int, int) {}
void PixelReadBack::take(Slot&, FrameImage&) {}
#else
bool PixelReadBack::readOverlapped(GLuint framebuffer, int width, int height, FrameImage& out) {
    Slot& slot = slots_[next_];
    Slot& older = slots_[next_ ^ 1];
    start(slot, framebuffer, width, height);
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
void PixelReadBack::start(Slot& slot, GLuint framebuffer, int width, int height) {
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
    slot.pending = true;
}

// Waits for the slot's read to end (long done by now, as a rule), then copies it out.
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
    glGetBufferSubData(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(out.rgba.size()), out.rgba.data());
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}
#endif

}  // namespace zemb
