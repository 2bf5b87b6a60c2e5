// Reading a presented frame's RGBA bytes back from a framebuffer: at once, or
// overlapped through two pixel buffer objects, where a frame's read starts at
// its present and its bytes are taken at the next present, so the drawing
// thread renders the next frame instead of waiting for the renderer to finish.
// On the way out the bytes may go through a table of levels per channel (the
// gamma ramp, applied here instead of in a pass over the frame).
// GL backend internals; every call needs the context current.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/d3d/frame_image.h"
#include "platform/d3d/gl/gl_api.h"

namespace zemb {

// What each 8-bit level of red, green and blue becomes (256 entries each, in
// that order); alpha becomes 255.
using ChannelLevels = std::array<std::uint8_t, 256 * 3>;

class PixelReadBack {
public:
    PixelReadBack() = default;
    ~PixelReadBack();
    PixelReadBack(const PixelReadBack&) = delete;
    PixelReadBack& operator=(const PixelReadBack&) = delete;

    // Reads width x height pixels of `framebuffer` into `out` now, through
    // `levels` when given.
    static void readNow(GLuint framebuffer, int width, int height, const ChannelLevels* levels, FrameImage& out);
    // Starts reading `framebuffer` into a pixel buffer (to go through `levels`
    // when given, as they are now); true, with `out` holding the frame whose
    // read started before it, when there was one.
    bool readOverlapped(GLuint framebuffer, int width, int height, const ChannelLevels* levels, FrameImage& out);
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
        std::optional<ChannelLevels> levels;
        bool pending = false;
    };
    void start(Slot& slot, GLuint framebuffer, int width, int height, const ChannelLevels* levels);
    static void take(Slot& slot, FrameImage& out);

    std::array<Slot, 2> slots_{};
    int next_ = 0;  // the slot the next read goes to; the other may hold the pending one
};

}  // namespace zemb
