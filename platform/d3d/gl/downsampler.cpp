/*
 * Shrinks a linear-light frame by a whole factor with two draws of one fragment program. The first
 * draw filters across into a half-float target of width x sourceHeight. The second filters down
 * that target into an 8-bit target of width x height and encodes sRGB. run checks the factor,
 * links the program once, and rebuilds both targets only when the sizes change. pass sets the
 * uniforms for one direction and draws a four-vertex strip into the given framebuffer. The
 * destructor releases everything.
 */
#include "platform/d3d/gl/downsampler.h"

#include "platform/d3d/gl/gl_program.h"
#include "platform/d3d/gl/shader_source.h"

namespace zemb {

namespace {

// One direction of the tent filter. Output pixel o covers source pixels
// o*f .. o*f+f-1; the tent reaches f source pixels beyond its centre, so each
// output pixel takes 2f source pixels, weighted by their distance to the centre.
// The source holds linear light (averaging display values would make edges
// too dark); the second direction encodes the result as sRGB display values.
const std::string kFragment = std::string(kGlslHeader) + R"(uniform sampler2D uSource;
uniform int uAxis;
uniform int uFactor;
uniform int uEncode;
out vec4 fragColor;
vec3 toDisplay(vec3 c) {
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}
void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    ivec2 size = textureSize(uSource, 0);
    int along = uAxis == 0 ? pixel.x : pixel.y;
    int last = (uAxis == 0 ? size.x : size.y) - 1;
    float f = float(uFactor);
    float centre = (float(along) + 0.5) * f;
    vec3 sum = vec3(0.0);
    float total = 0.0;
    for (int s = along * uFactor - uFactor; s < along * uFactor + 2 * uFactor; ++s) {
        float w = 1.0 - abs(float(s) + 0.5 - centre) / f;
        if (w <= 0.0) continue;
        ivec2 at = pixel;
        if (uAxis == 0) at.x = clamp(s, 0, last); else at.y = clamp(s, 0, last);
        sum += w * texelFetch(uSource, at, 0).rgb;
        total += w;
    }
    vec3 c = sum / total;
    fragColor = vec4(uEncode != 0 ? toDisplay(clamp(c, 0.0, 1.0)) : c, 1.0);
}
)";

// Makes a texture with storage only, one level, no pixels, and attaches it to a new framebuffer.
// Both stay bound, so the caller can check completeness right away; the shader reads with
// texelFetch, which ignores the filters set here.
GLuint makeTarget(GLenum internalFormat, GLenum type, int width, int height, GLuint* framebuffer) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), width, height, 0, GL_RGBA, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glGenFramebuffers(1, framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, *framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    return texture;
}

// Zero handles are skipped and both are reset to 0, so a second call, or a call on targets never
// made, deletes nothing.
void dropTarget(GLuint& texture, GLuint& framebuffer) {
    if (texture) glDeleteTextures(1, &texture);
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    texture = framebuffer = 0;
}

}  // namespace

Downsampler::~Downsampler() {
    dropTarget(wideTexture_, wideFramebuffer_);
    dropTarget(outTexture_, outFramebuffer_);
    if (program_) glDeleteProgram(program_);
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

// Links once; later calls return at once. The sampler uniform is fixed to unit 0, which run
// activates before each draw. The vertex array holds no attributes, but core GL needs one bound to
// draw.
bool Downsampler::ensureProgram(std::string* error) {
    if (program_) return true;
    program_ = linkProgram(fullViewportVertexSource(), kFragment, error);
    if (!program_) return false;
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "uSource"), 0);
    glGenVertexArrays(1, &vertexArray_);
    return true;
}

bool Downsampler::ensureTargets(int width, int sourceHeight, int height, std::string* error) {
    // Reuses the targets when all three sizes match the last successful call. For example,
    // repeated 1920 x 1080 frames at factor 2 keep the 960 x 1080 and 960 x 540 targets.
    if (width == width_ && sourceHeight == sourceHeight_ && height == height_) return true;
    dropTarget(wideTexture_, wideFramebuffer_);
    dropTarget(outTexture_, outFramebuffer_);
    wideTexture_ = makeTarget(GL_RGBA16F, GL_HALF_FLOAT, width, sourceHeight, &wideFramebuffer_);
    // The wide framebuffer's status has to be read here, because the next makeTarget rebinds
    // GL_FRAMEBUFFER to the output framebuffer.
    const bool wideOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    outTexture_ = makeTarget(GL_RGBA8, GL_UNSIGNED_BYTE, width, height, &outFramebuffer_);
    if (!wideOk || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        if (error) *error = "the downsampling framebuffers are incomplete";
        dropTarget(wideTexture_, wideFramebuffer_);
        dropTarget(outTexture_, outFramebuffer_);
        // Zeroed sizes make the next run rebuild instead of matching the dropped targets.
        width_ = sourceHeight_ = height_ = 0;
        return false;
    }
    width_ = width, sourceHeight_ = sourceHeight, height_ = height;
    return true;
}

void Downsampler::pass(GLuint source, GLuint framebuffer, int width, int height, int axis, int factor) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The viewport matches the target, so each fragment's gl_FragCoord is one output pixel: width
    // x sourceHeight across, then width x height down.
    glViewport(0, 0, width, height);
    glUniform1i(glGetUniformLocation(program_, "uAxis"), axis);
    glUniform1i(glGetUniformLocation(program_, "uFactor"), factor);
    glUniform1i(glGetUniformLocation(program_, "uEncode"), axis);  // the second direction ends in display values
    glBindTexture(GL_TEXTURE_2D, source);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

bool Downsampler::run(GLuint source, int sourceWidth, int sourceHeight, int factor, std::string* error) {
    // A factor of 1 is accepted, and the tent then weights only the centre pixel, which makes a
    // plain copy plus encoding. A 1000-wide frame at factor 3 is refused because 1000 % 3 = 1.
    if (factor < 1 || sourceWidth % factor || sourceHeight % factor) {
        if (error) *error = "the factor does not divide the frame";
        return false;
    }
    const int width = sourceWidth / factor, height = sourceHeight / factor;
    if (!ensureProgram(error) || !ensureTargets(width, sourceHeight, height, error)) return false;
    // The device's draw state would otherwise reach the full-viewport passes: depth test,
    // blending, culling, scissor, wireframe fill or masked channels would all spoil them. None of
    // these is put back.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(program_);
    glBindVertexArray(vertexArray_);
    glActiveTexture(GL_TEXTURE0);
    // Unbinding any sampler object on unit 0 lets the texture's own parameters apply.
    glBindSampler(0, 0);
    // The order matters: the second pass reads wideTexture_, which the first pass has just
    // written.
    pass(source, wideFramebuffer_, width, sourceHeight, 0, factor);
    pass(wideTexture_, outFramebuffer_, width, height, 1, factor);
    return true;
}

}  // namespace zemb
