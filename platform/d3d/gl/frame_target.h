// The device's back buffer (an offscreen colour + depth/stencil target, stored
// upside down: GL row 0 is the top row, as D3D counts them) and the
// presentation: the gamma ramp as a 256-entry lookup per channel in a final
// pass, then the frame to a reader and/or fitted into the window.
// GL backend internals; every call needs the context current.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/d3d/d3d8_types.h"
#include "platform/d3d/gl/frame_image.h"
#include "platform/d3d/gl/gl_api.h"

namespace zemb {

class GlContext;

class FrameTarget {
public:
    FrameTarget() = default;
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // Makes the targets: colour RGBA8; depth of 24 bits with an 8-bit stencil,
    // 24 bits alone, or 16 bits alone.
    bool create(int width, int height, int depthBits, bool stencil, std::string* error);
    int width() const { return width_; }
    int height() const { return height_; }
    bool hasStencil() const { return stencil_; }

    // Binds the back buffer for drawing, with the whole-target viewport.
    void bindForDrawing();
    // Keeps the ramp; the next present applies it.
    void setGammaRamp(const D3DGAMMARAMP& ramp);
    // Gamma pass into the final image; then `reader` gets it (if set) and the
    // context's window shows it fitted (if it has one), `windowReader` getting
    // what the window shows. Leaves GL state changed.
    void present(GlContext& context, const FrameReader& reader, const FrameReader& windowReader);

private:
    bool createGammaPass(std::string* error);
    void uploadRamp();
    void readBack(const FrameReader& reader);
    void readWindow(int width, int height, const FrameReader& reader);
    void showInWindow(GlContext& context, const FrameReader& windowReader);

    int width_ = 0, height_ = 0;
    bool stencil_ = true;
    GLuint backFramebuffer_ = 0, backColour_ = 0, backDepth_ = 0;
    GLuint finalFramebuffer_ = 0, finalColour_ = 0;
    GLuint rampTexture_ = 0, gammaProgram_ = 0, vertexArray_ = 0;
    std::array<std::uint16_t, 256 * 4> ramp_{};
    bool rampDirty_ = true;
    FrameImage frame_;
};

}  // namespace zemb
