// A presented frame as the GlDevice hands it out (after the gamma pass).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace zemb {

// RGBA bytes, 4 per pixel, row 0 at the top, no padding.
struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // The four bytes (r, g, b, a) of the pixel at (x, y).
    const std::uint8_t* pixel(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// A picture laid over presented frames after the gamma ramp: `width` x
// `height` pixels of blue, green, red, alpha (alpha not premultiplied), row 0
// at the top, no padding; its top-left pixel on the frame's.
struct TopLayer {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgra;

    bool empty() const { return width <= 0 || height <= 0 || bgra.size() < size_t(width) * size_t(height) * 4; }
};

// Called by Present on the drawing thread with every frame. The reader may
// take the frame's bytes, leaving a buffer of its own in their place (of any
// size and content): the device writes each frame's bytes whole.
using FrameReader = std::function<void(FrameImage& frame)>;

// When a frame reader gets each frame: during that frame's Present, or during
// the next one, so that reading the frame back overlaps drawing the next.
enum class FrameReadTiming { AtPresent, Overlapped };

}  // namespace zemb
