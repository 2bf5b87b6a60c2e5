// Reading a presented frame's RGBA bytes back from a framebuffer: at once, or
// overlapped through two pixel buffer objects, where a frame's read starts at
// its present and its bytes are taken at the next present, so the drawing
// thread renders the next frame instead of waiting for the renderer to finish.
// GL backend internals; every call needs the context current.
#pragma once

#include <array>

#include "platform/d3d/frame_image.h"
#include "platform/d3d/gl/gl_api.h"

namespace zemb {

class PixelReadBack {
public:
    PixelReadBack() = default;
    ~PixelReadBack();
    PixelReadBack(const PixelReadBack&) = delete;
    PixelReadBack& operator=(const PixelReadBack&) = delete;

    // Reads width x height pixels of `framebuffer` into `out` now.
    static void readNow(GLuint framebuffer, int width, int height, FrameImage& out);
    // Starts reading `framebuffer` into a pixel buffer; true, with `out` holding
    // the frame whose read started before it, when there was one.
    bool readOverlapped(GLuint framebuffer, int width, int height, FrameImage& out);
    // Takes the frame still being read into `out`; false when there is none.
    bool takePending(FrameImage& out);
    // Forgets the frame still being read (needs no current context).
    void dropPending();

private:
    struct Slot {
        GLuint buffer = 0;
        GLsizeiptr capacity = 0;
        GLsync fence = nullptr;
        int width = 0, height = 0;
        bool pending = false;
    };
    void start(Slot& slot, GLuint framebuffer, int width, int height);
    static void take(Slot& slot, FrameImage& out);

    std::array<Slot, 2> slots_{};
    int next_ = 0;  // the slot the next read goes to; the other may hold the pending one
};

}  // namespace zemb
