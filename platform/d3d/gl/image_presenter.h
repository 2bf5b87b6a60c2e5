// Draws a CPU image over a context's window (loading screen, dialogs).
// GL backend internals; every call needs the context current.
#pragma once

#include <cstdint>

#include "platform/d3d/gl/gl_api.h"

namespace zemb {

class ImagePresenter {
public:
    ImagePresenter() = default;
    ~ImagePresenter();  // the context must be current
    ImagePresenter(const ImagePresenter&) = delete;
    ImagePresenter& operator=(const ImagePresenter&) = delete;

    // Drops the GL names without deleting them (they go with their context).
    void forgetGlObjects() { program_ = vertexArray_ = texture_ = 0; }
    // Clears the default framebuffer to black and draws the 0xAARRGGBB image
    // (row 0 at the top) fitted into a drawable of drawableWidth x drawableHeight.
    void draw(const std::uint32_t* argb, int width, int height, int drawableWidth, int drawableHeight);

private:
    bool ensureObjects();

    GLuint program_ = 0;
    GLuint vertexArray_ = 0;
    GLuint texture_ = 0;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    bool failed_ = false;
};

}  // namespace zemb
