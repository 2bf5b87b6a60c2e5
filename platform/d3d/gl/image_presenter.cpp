/*
 * Draws a 32-bit ARGB image from memory, letterboxed, into the default framebuffer. ensureObjects
 * builds the program, an empty vertex array and a linear, edge-clamped texture on the first draw.
 * After that, draw resets the GL state a frame may have left, clears to black, uploads the pixels
 * and draws a four-vertex strip into the fitted viewport. A program that fails to link is
 * remembered, and later draws return at once.
 */
#include "platform/d3d/gl/image_presenter.h"

#include <vector>

#include "platform/d3d/gl/fit_rect.h"
#include "platform/d3d/gl/gl_program.h"

namespace zemb {

namespace {

// A full-viewport quad from the vertex number; row 0 of the image at the top.
const std::string kVertexSource = std::string(kGlslHeader) + R"(out vec2 vUv;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vUv = vec2(corner.x, 1.0 - corner.y);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Alpha is forced to 1, so the image shows opaque whatever its top byte holds.
const std::string kFragmentSource = std::string(kGlslHeader) + R"(in vec2 vUv;
uniform sampler2D uImage;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uImage, vUv).rgb, 1.0); }
)";

}  // namespace

ImagePresenter::~ImagePresenter() {
    if (texture_) glDeleteTextures(1, &texture_);
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
    if (program_) glDeleteProgram(program_);
}

bool ImagePresenter::ensureObjects() {
    // Returns at once when the objects are already built or have failed, so a failed link is never
    // retried.
    if (program_ || failed_) return program_ != 0;
    program_ = linkProgram(kVertexSource, kFragmentSource, nullptr);
    if (!program_) {
        failed_ = true;
        return false;
    }
    glUseProgram(program_);
    // The sampler reads unit 0, which draw makes active before binding the texture.
    glUniform1i(glGetUniformLocation(program_, "uImage"), 0);
    // The array stays empty because the shader makes its corners from gl_VertexID, but core GL
    // still needs a vertex array bound to draw.
    glGenVertexArrays(1, &vertexArray_);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

void ImagePresenter::draw(const std::uint32_t* argb, int width, int height, int drawableWidth,
                          int drawableHeight) {
    if (!ensureObjects() || width <= 0 || height <= 0) return;
    // Undoes state the device's drawing may have left, so the image is not scissored,
    // depth-tested, blended, culled or drawn as lines.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The whole drawable is cleared first, so the bars outside the fitted rectangle come out
    // black.
    glViewport(0, 0, drawableWidth, drawableHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Four-byte pixels keep every row 4-aligned, and row length 0 means rows are packed at exactly
    // width pixels.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
#ifdef ZEMB_GLES
    // OpenGL ES takes no BGRA order: the pixels go up as 8-bit RGBA.
    std::vector<std::uint32_t> rgba(size_t(width) * size_t(height));
    for (size_t i = 0; i < rgba.size(); ++i) {
        const std::uint32_t p = argb[i];
        // Swaps the red and blue bytes, so on a little-endian target each pixel is stored as R, G,
        // B, A bytes: 0x80FF2010 becomes 0x801020FF.
        rgba[i] = (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
    }
    const GLenum format = GL_RGBA, type = GL_UNSIGNED_BYTE;
    argb = rgba.data();
#else
    // With the REV type, each 32-bit value is read as packed 0xAARRGGBB, whatever the byte order.
    const GLenum format = GL_BGRA, type = GL_UNSIGNED_INT_8_8_8_8_REV;
#endif
    // Storage is reallocated only on a size change, otherwise overwritten in place; the first draw
    // always allocates, since the stored size starts at 0.
    if (width != textureWidth_ || height != textureHeight_) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, format, type, argb);
        textureWidth_ = width;
        textureHeight_ = height;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, type, argb);
    }
    // GL's rows run bottom-up: the fitted rectangle's y counts from the bottom.
    const FitRect fit = fitRect(width, height, drawableWidth, drawableHeight);
    // For example, a fit at y 75 with height 450 in a 600-high drawable gives a bottom edge of 600
    // - 75 - 450 = 75.
    glViewport(fit.x, drawableHeight - fit.y - fit.height, fit.width, fit.height);
    glUseProgram(program_);
    glBindVertexArray(vertexArray_);
    // Vertices 0 to 3 give corners (0,0), (1,0), (0,1), (1,1), a strip that covers the viewport.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
}

}  // namespace zemb
