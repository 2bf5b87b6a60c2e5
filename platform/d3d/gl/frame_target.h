// The device's back buffer (an offscreen colour + depth/stencil target, stored
// upside down: GL row 0 is the top row, as D3D counts them; multisampled on
// request) and the presentation: the gamma ramp as a 256-entry lookup per
// channel in a final pass, then the frame to a reader (filtered down on
// request; at once or overlapped with the next frame) and/or stretched over
// the window's area of the display's shape. Without a window a reader of
// frames as rendered gets the ramp applied to the bytes read back instead.
// GL backend internals; every call needs the context current.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d/d3d8_types.h"
#include "platform/d3d/frame_image.h"
#include "platform/d3d/gl/gl_api.h"
#include "platform/d3d/gl/pixel_read_back.h"

namespace zemb {

class Downsampler;
class GlContext;

class FrameTarget {
public:
    FrameTarget();
    ~FrameTarget();  // the context must be current
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // Makes the targets: colour RGBA8; depth of 24 bits with an 8-bit stencil,
    // 24 bits alone, or 16 bits alone; `samples` per pixel when above 1 (the
    // caller checks GL's limit), resolved before the gamma pass.
    bool create(int width, int height, int depthBits, bool stencil, int samples, std::string* error);
    int width() const { return width_; }
    int height() const { return height_; }
    bool hasStencil() const { return stencil_; }

    // Binds the back buffer for drawing, with the whole-target viewport.
    void bindForDrawing();
    // Keeps the ramp; the next present applies it.
    void setGammaRamp(const D3DGAMMARAMP& ramp);
    // Keeps a copy of the layer the gamma pass lays over the ramped frame
    // (readers of filtered frames get them without it); empty: none.
    void setTopLayer(const TopLayer& layer);
    // The shape of the display mode a window shows the frame in, as a monitor
    // stretches any mode over its screen: the frame fills the largest centred
    // area of that shape. 0 x 0: the frame's own shape.
    void setDisplayShape(int width, int height);
    // Readers get the frame filtered down by `factor` (1: as rendered), which
    // must divide both sizes; false (and no change) otherwise.
    bool setReadDownsample(int factor);
    // Overlapped: each present starts reading its frame and hands the reader
    // the frame of the present before (none at the first); at once otherwise.
    // Either way a frame still being read is forgotten. Needs no current context.
    void setReadOverlapped(bool overlapped);
    // Hands `reader` the frame still being read, if any (overlapped reading).
    void flushRead(const FrameReader& reader);
    // Gamma pass into the final image; then `reader` gets it (if set, filtered
    // down when asked; without a window and unfiltered, the back buffer read
    // back through the ramp's levels, no pass) and the context's window shows
    // it stretched over its area of the display's shape (if it has a window),
    // `windowReader` getting what the window shows. Leaves GL state changed.
    void present(GlContext& context, const FrameReader& reader, const FrameReader& windowReader);

private:
    bool createGammaPass(std::string* error);
    void uploadRamp();
    void uploadLinearRamp();
    void uploadLayer(bool linear);
    bool ensureLinearTarget();
    void gammaPass(GLuint framebuffer, bool linear);
    void resolveSamples();
    void readFiltered(const FrameReader& reader);
    void readBack(GLuint framebuffer, int width, int height, const ChannelLevels* levels, const FrameReader& reader);
    void readWindow(int width, int height, const FrameReader& reader);
    void showInWindow(GlContext& context, const FrameReader& windowReader);

    int width_ = 0, height_ = 0;
    bool stencil_ = true;
    int samples_ = 1;
    int displayWidth_ = 0, displayHeight_ = 0;
    int readDownsample_ = 1;
    bool readOverlapped_ = false;
    PixelReadBack readBack_;
    GLuint backFramebuffer_ = 0, backColour_ = 0, backDepth_ = 0;
    GLuint sampledFramebuffer_ = 0, sampledColour_ = 0;  // multisampled drawing target, or 0
    GLuint linearFramebuffer_ = 0, linearColour_ = 0;    // after the ramp in linear light (filtered frames)
    GLuint linearRampTexture_ = 0;
    bool linearRampDirty_ = true;
    std::unique_ptr<Downsampler> downsampler_;
    GLuint finalFramebuffer_ = 0, finalColour_ = 0;
    GLuint rampTexture_ = 0, gammaProgram_ = 0, vertexArray_ = 0;
    std::array<std::uint16_t, 256 * 4> ramp_{};
    ChannelLevels rampLevels_{};  // the ramp as the gamma pass applies it to 8-bit levels
    bool rampDirty_ = true;
    TopLayer layer_;
    GLuint layerTexture_ = 0;
    GLint layerSizeLocation_ = -1;
    bool layerDirty_ = false;
    FrameImage frame_;
};

}  // namespace zemb
