/*
 * Owns the off-screen buffers a device draws into and turns each presented frame into its outputs.
 * create builds the back buffer (multisampled if asked, then resolved into a colour texture at
 * present), a presentation target and the gamma pass. present runs the ramp and the top layer over
 * the back buffer into the final target. It hands frames to a reader at full size or filtered down
 * through Downsampler in linear light, and blits the final image into the window, letterboxed. The
 * ramp and the layer are kept on the CPU and uploaded only when marked dirty.
 */
#include "platform/d3d/gl/frame_target.h"

#include <cmath>
#include <cstring>

#include "platform/d3d/frame_ramp.h"
#include "platform/d3d/gl/downsampler.h"
#include "platform/d3d/gl/fit_rect.h"
#include "platform/d3d/gl/gl_context.h"
#include "platform/d3d/gl/gl_program.h"
#include "platform/d3d/gl/shader_source.h"

namespace zemb {

namespace {

// Each channel's 8-bit level indexes that channel's 256 ramp entries.
const std::string kGammaFragment = std::string(kGlslHeader) + R"(uniform sampler2D uFrame;
uniform sampler2D uRamp;
uniform sampler2D uLayer;
uniform ivec2 uLayerSize;
out vec4 fragColor;
void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    vec3 c = texelFetch(uFrame, at, 0).rgb;
    ivec3 level = clamp(ivec3(floor(c * 255.0 + 0.5)), ivec3(0), ivec3(255));
    vec3 ramped = vec3(texelFetch(uRamp, ivec2(level.r, 0), 0).r,
                       texelFetch(uRamp, ivec2(level.g, 0), 0).g,
                       texelFetch(uRamp, ivec2(level.b, 0), 0).b);
    // The top layer goes over the ramped picture (GL row 0 is the top row here too).
    if (at.x < uLayerSize.x && at.y < uLayerSize.y) {
        vec4 top = texelFetch(uLayer, at, 0);
        ramped = mix(ramped, top.rgb, top.a);
    }
    fragColor = vec4(ramped, 1.0);
}
)";

// Makes a texture with storage only, one level, no pixels; the passes read it with texelFetch.
GLuint makeTexture(GLenum internalFormat, int width, int height, GLenum format, GLenum type) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), width, height, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    return texture;
}

// Stencil forces the packed 24/8 format whatever depthBits says. Otherwise 16 bits or fewer give
// 16-bit depth and anything more gives 24; for example, 32 gives 24.
GLenum depthFormat(int depthBits, bool stencil) {
    return stencil ? GL_DEPTH24_STENCIL8 : depthBits <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24;
}

// A renderbuffer used beside multisampled colour must have the same sample count, so create passes
// samples_ for both.
GLuint makeRenderbuffer(GLenum format, int samples, int width, int height) {
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    if (samples > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    return renderbuffer;
}

// A framebuffer with one colour texture, left bound.
GLuint makeTextureFramebuffer(GLuint colour) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    return framebuffer;
}

// Checks whatever is bound to GL_FRAMEBUFFER, so it must come straight after the make call it is
// meant to check.
bool complete(const char* what, std::string* error) {
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
    if (error) *error = std::string("the ") + what + " framebuffer is incomplete";
    return false;
}

}  // namespace

FrameTarget::FrameTarget() = default;

FrameTarget::~FrameTarget() {
    downsampler_.reset();
    GLuint textures[] = {backColour_, finalColour_, rampTexture_, linearColour_, linearRampTexture_, layerTexture_};
    // glDelete calls ignore zero names, so objects that were never made, such as those for
    // multisampling or filtered reads, need no checks.
    glDeleteTextures(6, textures);
    GLuint renderbuffers[] = {backDepth_, sampledColour_};
    glDeleteRenderbuffers(2, renderbuffers);
    GLuint framebuffers[] = {backFramebuffer_, finalFramebuffer_, sampledFramebuffer_, linearFramebuffer_};
    glDeleteFramebuffers(4, framebuffers);
    if (gammaProgram_) glDeleteProgram(gammaProgram_);
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

bool FrameTarget::create(int width, int height, int depthBits, bool stencil, int samples, std::string* error) {
    width_ = width;
    height_ = height;
    stencil_ = stencil;
    // A count of 0 or 1 both mean no multisampling, and either is stored as 1.
    samples_ = samples > 1 ? samples : 1;
    const GLenum depthAttachment = stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    backColour_ = makeTexture(GL_RGBA8, width, height, GL_RGBA, GL_UNSIGNED_BYTE);
    backDepth_ = makeRenderbuffer(depthFormat(depthBits, stencil), samples_, width, height);
    backFramebuffer_ = makeTextureFramebuffer(backColour_);
    if (samples_ > 1) {
        // Drawing goes to multisampled buffers; present resolves them into backColour_.
        if (!complete("back buffer resolve", error)) return false;
        sampledColour_ = makeRenderbuffer(GL_RGBA8, samples_, width, height);
        glGenFramebuffers(1, &sampledFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, sampledFramebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sampledColour_);
    }
    // Attaches to whichever framebuffer is bound. That is the multisampled one when samples_ > 1
    // and the back framebuffer otherwise, so depth sits beside the colour that drawing writes.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, depthAttachment, GL_RENDERBUFFER, backDepth_);
    if (!complete("back buffer", error)) return false;
    finalColour_ = makeTexture(GL_RGBA8, width, height, GL_RGBA, GL_UNSIGNED_BYTE);
    finalFramebuffer_ = makeTextureFramebuffer(finalColour_);
    if (!complete("presentation", error)) return false;
#ifdef ZEMB_GLES
    // WebGL 2 has no 16-bit normalised textures: the ramp goes up as floats of the same values.
    rampTexture_ = makeTexture(GL_RGBA32F, 256, 1, GL_RGBA, GL_FLOAT);
#else
    // 16-bit normalised entries hold the ramp's WORD values unchanged.
    rampTexture_ = makeTexture(GL_RGBA16, 256, 1, GL_RGBA, GL_UNSIGNED_SHORT);
#endif
    D3DGAMMARAMP identity;
    // i * 257 spreads 0..255 over 0..65535 (255 * 257 = 65535), so the starting ramp leaves every
    // level as it is.
    for (int i = 0; i < 256; ++i) identity.red[i] = identity.green[i] = identity.blue[i] = WORD(i * 257);
    setGammaRamp(identity);
    // An early false leaves the objects made so far in place, and the destructor deletes them.
    return createGammaPass(error);
}

bool FrameTarget::createGammaPass(std::string* error) {
    // Fixed units: the frame goes on 0, the ramp on 1 and the layer on 2, as gammaPass binds them.
    gammaProgram_ = linkProgram(fullViewportVertexSource(), kGammaFragment, error);
    if (!gammaProgram_) return false;
    glUseProgram(gammaProgram_);
    glUniform1i(glGetUniformLocation(gammaProgram_, "uFrame"), 0);
    glUniform1i(glGetUniformLocation(gammaProgram_, "uRamp"), 1);
    glUniform1i(glGetUniformLocation(gammaProgram_, "uLayer"), 2);
    layerSizeLocation_ = glGetUniformLocation(gammaProgram_, "uLayerSize");
    // A 1 x 1 placeholder keeps a texture on unit 2 before any layer is set; uploadLayer replaces
    // its storage.
    layerTexture_ = makeTexture(GL_RGBA8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE);
    glGenVertexArrays(1, &vertexArray_);
    return true;
}

void FrameTarget::setTopLayer(const TopLayer& layer) {
    // A layer that reports empty is stored as 0 x 0 with no bytes. Otherwise exactly width *
    // height * 4 bytes are copied; 320 x 200 gives 256000.
    layer_.width = layer.empty() ? 0 : layer.width;
    layer_.height = layer.empty() ? 0 : layer.height;
    layer_.bgra.assign(layer.bgra.begin(), layer.bgra.begin() + std::ptrdiff_t(layer_.width) * layer_.height * 4);
    layerDirty_ = true;
}

// The layer's texture, as RGBA bytes; the pass's uniform gets its size (0 x 0
// in linear light, where the filtered frames for readers go: they have no layer).
void FrameTarget::uploadLayer(bool linear) {
    glActiveTexture(GL_TEXTURE2);
    glBindSampler(2, 0);
    glBindTexture(GL_TEXTURE_2D, layerTexture_);
    // Uploads only after setTopLayer. An empty layer keeps the old texture but gets a 0 x 0 size
    // below, and the shader's bounds test then never samples it.
    if (layerDirty_ && !layer_.empty()) {
        std::vector<std::uint8_t> rgba(layer_.bgra.size());
        // Swaps bytes 0 and 2 of each pixel to turn BGRA into the RGBA that the upload declares.
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
            rgba[i] = layer_.bgra[i + 2];
            rgba[i + 1] = layer_.bgra[i + 1];
            rgba[i + 2] = layer_.bgra[i];
            rgba[i + 3] = layer_.bgra[i + 3];
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, layer_.width, layer_.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
    }
    layerDirty_ = false;
    // Filtered reads get no layer, so the linear pass sends a 0 x 0 size.
    const bool shown = !linear && !layer_.empty();
    glUniform2i(layerSizeLocation_, shown ? layer_.width : 0, shown ? layer_.height : 0);
}

void FrameTarget::bindForDrawing() {
    // Drawing goes to the multisampled framebuffer when there is one; resolveSamples copies it
    // into the back framebuffer at present.
    glBindFramebuffer(GL_FRAMEBUFFER, sampledFramebuffer_ ? sampledFramebuffer_ : backFramebuffer_);
    glViewport(0, 0, width_, height_);
}

void FrameTarget::setGammaRamp(const D3DGAMMARAMP& ramp) {
    for (int i = 0; i < 256; ++i) {
        ramp_[i * 4 + 0] = ramp.red[i];
        ramp_[i * 4 + 1] = ramp.green[i];
        ramp_[i * 4 + 2] = ramp.blue[i];
        // Alpha is filled in, but the gamma shader reads only the red, green and blue channels.
        ramp_[i * 4 + 3] = 0xFFFF;
        // The pass writes entry / 65535 to an 8-bit target: the nearest of
        // entry / 257, never a tie (an entry is a whole number).
        rampLevels_[i] = std::uint8_t((ramp.red[i] + 128) / 257);
        rampLevels_[256 + i] = std::uint8_t((ramp.green[i] + 128) / 257);
        rampLevels_[512 + i] = std::uint8_t((ramp.blue[i] + 128) / 257);
    }
    rampDirty_ = true;
    // Both ramps are marked, because either pass may run next.
    linearRampDirty_ = true;
}

void FrameTarget::setDisplayShape(int width, int height) {
    // A size that is not positive in either direction clears both, so fitRect never gets half a
    // shape.
    const bool given = width > 0 && height > 0;
    displayWidth_ = given ? width : 0;
    displayHeight_ = given ? height : 0;
}

bool FrameTarget::setReadDownsample(int factor) {
    // Refused unless the factor divides the back buffer both ways, as Downsampler::run also
    // requires. Factor 1 turns filtered reads off, since present filters only above 1.
    if (factor < 1 || width_ % factor || height_ % factor) return false;
    readDownsample_ = factor;
    return true;
}

void FrameTarget::setReadOverlapped(bool overlapped) {
    readBack_.dropPending();
    readOverlapped_ = overlapped;
}

void FrameTarget::flushRead(const FrameReader& reader) {
    // When takePending puts a frame into frame_, the reader gets it; with a null reader the frame
    // is only taken.
    if (readBack_.takePending(frame_) && reader) reader(frame_);
}

void FrameTarget::resolveSamples() {
    if (!sampledFramebuffer_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sampledFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, backFramebuffer_);
    // Same size and GL_NEAREST, because a multisample resolve blit cannot scale.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void FrameTarget::uploadRamp() {
    glBindTexture(GL_TEXTURE_2D, rampTexture_);
    // The texture is bound on unit 1 even when it is clean, because the pass samples it.
    if (!rampDirty_) return;
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
#ifdef ZEMB_GLES
    std::array<float, 256 * 4> normalised;
    for (size_t i = 0; i < ramp_.size(); ++i) normalised[i] = float(ramp_[i]) / 65535.0f;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGBA, GL_FLOAT, normalised.data());
#else
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGBA, GL_UNSIGNED_SHORT, ramp_.data());
#endif
    rampDirty_ = false;
}

// The ramp for frames that are filtered down: each entry is what the final
// 8-bit image would hold, already taken to linear light, so that the filter
// averages light without decoding every sample it reads.
void FrameTarget::uploadLinearRamp() {
    glBindTexture(GL_TEXTURE_2D, linearRampTexture_);
    if (!linearRampDirty_) return;
    std::array<float, 256 * 4> linear{};
    // Alpha entries go through too: 65535 becomes 1.0.
    for (std::size_t i = 0; i < linear.size(); ++i) {
        // Rounding to 8 bits first reproduces what the non-linear path's 8-bit target would store,
        // and the sRGB decode then gives its light. For example, entry 32896 gives 128 / 255 =
        // 0.502, which decodes to about 0.216.
        const double display = std::round(double(ramp_[i]) * 255.0 / 65535.0) / 255.0;
        linear[i] = float(display <= 0.04045 ? display / 12.92 : std::pow((display + 0.055) / 1.055, 2.4));
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGBA, GL_FLOAT, linear.data());
    linearRampDirty_ = false;
}

bool FrameTarget::ensureLinearTarget() {
    // Built on the first filtered read. width_ and height_ are set only in create, so the target
    // is reused after that.
    if (linearFramebuffer_) return true;
    linearRampTexture_ = makeTexture(GL_RGBA32F, 256, 1, GL_RGBA, GL_FLOAT);
    linearRampDirty_ = true;
    linearColour_ = makeTexture(GL_RGBA16F, width_, height_, GL_RGBA, GL_HALF_FLOAT);
    linearFramebuffer_ = makeTextureFramebuffer(linearColour_);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void FrameTarget::gammaPass(GLuint framebuffer, bool linear) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(gammaProgram_);
    // Called after glUseProgram, because uploadLayer sets a uniform of this program.
    uploadLayer(linear);
    glActiveTexture(GL_TEXTURE1);
    glBindSampler(1, 0);
    if (linear)
        uploadLinearRamp();
    else
        uploadRamp();
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, 0);
    // Reads the resolved back buffer; resolveSamples has already run in present.
    glBindTexture(GL_TEXTURE_2D, backColour_);
    glBindVertexArray(vertexArray_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void FrameTarget::present(GlContext& context, const FrameReader& reader, const FrameReader& windowReader) {
    glDisable(GL_SCISSOR_TEST);
    resolveSamples();
    // There are three routes. A filtered read ends here when there is no window. A headless
    // whole-size read takes the ramp on the CPU. Otherwise the gamma pass feeds a read of the
    // final target and then the window.
    const bool filtered = reader && readDownsample_ > 1;
    if (filtered) readFiltered(reader);
    if (filtered && !context.hasWindow()) return;
    if (reader && !filtered && !context.hasWindow()) {
        // Nothing shows the final image: the ramp goes on the bytes read back,
        // the same bytes for a fraction of a pass's cost on a software renderer.
        readBack(backFramebuffer_, width_, height_, &rampLevels_, reader);
        return;
    }
    gammaPass(finalFramebuffer_, false);
    if (reader && !filtered) readBack(finalFramebuffer_, width_, height_, nullptr, reader);
    // The window gets the final image whether or not a frame went to the reader.
    if (context.hasWindow()) showInWindow(context, windowReader);
}

void FrameTarget::readFiltered(const FrameReader& reader) {
    // If the linear target or the downsampler fails, the reader gets no frame for this present.
    if (!ensureLinearTarget()) return;
    gammaPass(linearFramebuffer_, true);
    // Created on the first filtered read and kept for later ones.
    if (!downsampler_) downsampler_ = std::make_unique<Downsampler>();
    if (downsampler_->run(linearColour_, width_, height_, readDownsample_, nullptr))
        readBack(downsampler_->outFramebuffer(), downsampler_->width(), downsampler_->height(), nullptr, reader);
}

// The frame is stored upside down: GL's row 0 is already the top row.
void FrameTarget::readBack(GLuint framebuffer, int width, int height, const ChannelLevels* levels,
                           const FrameReader& reader) {
    // Bytes read back through the ramp's levels had no gamma pass: the layer goes on here.
    const bool layered = levels && !layer_.empty();
    const auto handOver = [&] {
        // The layer goes over the frame only on the CPU-ramp route, because the gamma pass has
        // already drawn it on the other routes.
        if (layered) blendTopLayer(frame_, layer_);
        reader(frame_);
    };
    // Without overlap, the bytes are read and handed over within this call. With overlap, they are
    // handed over only when readOverlapped reports true.
    if (!readOverlapped_) {
        PixelReadBack::readNow(framebuffer, width, height, levels, frame_);
        handOver();
    } else if (readBack_.readOverlapped(framebuffer, width, height, levels, frame_)) {
        handOver();
    }
}

void FrameTarget::readWindow(int width, int height, const FrameReader& reader) {
    FrameImage shown;
    shown.width = width;
    shown.height = height;
    const size_t rowBytes = size_t(width) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * size_t(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows are width * 4 bytes, a multiple of 4, so an alignment of 4 adds no padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    shown.rgba.resize(bottomUp.size());
    for (int y = 0; y < height; ++y)  // the window's row 0 is its bottom one
        std::memcpy(&shown.rgba[size_t(y) * rowBytes], &bottomUp[size_t(height - 1 - y) * rowBytes], rowBytes);
    reader(shown);
}

void FrameTarget::showInWindow(GlContext& context, const FrameReader& windowReader) {
    int drawableWidth = 0, drawableHeight = 0;
    context.drawableSize(&drawableWidth, &drawableHeight);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // setDisplayShape keeps both sides positive or both 0, so checking the width alone is enough.
    const bool shaped = displayWidth_ > 0;
    const FitRect fit = fitRect(shaped ? displayWidth_ : width_, shaped ? displayHeight_ : height_, drawableWidth,
                                drawableHeight);
    if (fit.width > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, finalFramebuffer_);
        // The window's row 0 is its bottom one: blit with the rows turned over.
        const int bottom = drawableHeight - fit.y - fit.height;
        glBlitFramebuffer(0, 0, width_, height_, fit.x, bottom + fit.height, fit.x + fit.width, bottom,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    // Reads the window after the blit and before the swap, while GL_BACK still holds this frame.
    if (windowReader && drawableWidth > 0 && drawableHeight > 0) readWindow(drawableWidth, drawableHeight, windowReader);
    context.swapBuffers();
}

}  // namespace zemb
