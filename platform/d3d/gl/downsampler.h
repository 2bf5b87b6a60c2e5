// Filtering a presented frame down by a whole factor (supersampled capture):
// a separable tent filter one output pixel wide on each side, applied in
// linear light, with edge pixels repeated beyond the border; the result is
// encoded as sRGB display values, in a target the caller reads back.
// GL backend internals; every call needs the context current.
#pragma once

#include <string>

#include "platform/d3d/gl/gl_api.h"

namespace zemb {

class Downsampler {
public:
    Downsampler() = default;
    ~Downsampler();
    Downsampler(const Downsampler&) = delete;
    Downsampler& operator=(const Downsampler&) = delete;

    // Filters the texture `source` (linear light) of sourceWidth x sourceHeight
    // down by `factor` (which divides both) into the output framebuffer.
    // Leaves GL state changed. False, with a reason, when GL refuses.
    bool run(GLuint source, int sourceWidth, int sourceHeight, int factor, std::string* error);
    // The filtered frame of the last run, row 0 of the source first, and its size.
    GLuint outFramebuffer() const { return outFramebuffer_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    bool ensureProgram(std::string* error);
    bool ensureTargets(int width, int sourceHeight, int height, std::string* error);
    void pass(GLuint source, GLuint framebuffer, int width, int height, int axis, int factor);

    GLuint program_ = 0, vertexArray_ = 0;
    GLuint wideTexture_ = 0, wideFramebuffer_ = 0;  // filtered across: width x sourceHeight, linear light
    GLuint outTexture_ = 0, outFramebuffer_ = 0;    // filtered both ways: width x height, display values
    int width_ = 0, sourceHeight_ = 0, height_ = 0;
};

}  // namespace zemb
