// GlDevice: clearing, drawing and presenting, and bringing GL up to the D3D
// state before each draw (only what changed since the last one).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3d/gl/gl_device_impl.h"
#include "platform/d3d/gl/vertex_constants.h"

namespace zemb {

namespace {

// Used as a wrap mode only for D3DTADDRESS_MIRRORONCE, and only when mirrorClampToEdge is set;
// otherwise mirror-once falls back to a mirrored repeat.
constexpr GLenum kMirrorClampToEdge = 0x8743;

// Maps a D3D comparison function to GL's; any value outside the eight D3DCMP cases becomes
// GL_LEQUAL.
GLenum compareFunction(DWORD func) {
    switch (func) {
        case D3DCMP_NEVER: return GL_NEVER;
        case D3DCMP_LESS: return GL_LESS;
        case D3DCMP_EQUAL: return GL_EQUAL;
        case D3DCMP_LESSEQUAL: return GL_LEQUAL;
        case D3DCMP_GREATER: return GL_GREATER;
        case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
        case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
        case D3DCMP_ALWAYS: return GL_ALWAYS;
        default: return GL_LEQUAL;
    }
}

// A back buffer without alpha reads destination alpha as 1.
GLenum blendFactor(DWORD blend, bool destinationAlpha) {
    // Without destination alpha, DESTALPHA becomes GL_ONE and INVDESTALPHA becomes GL_ZERO, as if
    // every destination pixel had alpha 1. Unknown factors become GL_ONE.
    switch (blend) {
        case D3DBLEND_ZERO: return GL_ZERO;
        case D3DBLEND_ONE: return GL_ONE;
        case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA: return destinationAlpha ? GL_DST_ALPHA : GL_ONE;
        case D3DBLEND_INVDESTALPHA: return destinationAlpha ? GL_ONE_MINUS_DST_ALPHA : GL_ZERO;
        case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
        case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
        default: return GL_ONE;
    }
}

// Any address mode not listed, including D3DTADDRESS_WRAP, becomes GL_REPEAT.
GLenum addressMode(DWORD address, bool mirrorClamp) {
    switch (address) {
        case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
#ifdef ZEMB_GLES
        case D3DTADDRESS_BORDER: return GL_CLAMP_TO_EDGE;  // WebGL 2 has no border colour
#else
        case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
#endif
        case D3DTADDRESS_MIRRORONCE: return mirrorClamp ? kMirrorClampToEdge : GL_MIRRORED_REPEAT;
        default: return GL_REPEAT;
    }
}

// A min filter other than NONE or POINT counts as linear, and so does a mip filter other than NONE
// or POINT. For example, MINFILTER LINEAR with MIPFILTER POINT gives GL_LINEAR_MIPMAP_NEAREST.
GLenum minificationFilter(DWORD minFilter, DWORD mipFilter) {
    const bool linear = minFilter != D3DTEXF_NONE && minFilter != D3DTEXF_POINT;
    if (mipFilter == D3DTEXF_NONE) return linear ? GL_LINEAR : GL_NEAREST;
    if (mipFilter == D3DTEXF_POINT) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

// Unpacks a D3DCOLOR (A in the top byte, then R, G, B) into R, G, B, A floats in 0..1. For
// example, 0x80FF0000 gives (1, 0, 0, 0.502).
void colourToFloats(D3DCOLOR c, float out[4]) {
    out[0] = float((c >> 16) & 0xFF) / 255.0f;
    out[1] = float((c >> 8) & 0xFF) / 255.0f;
    out[2] = float(c & 0xFF) / 255.0f;
    out[3] = float(c >> 24) / 255.0f;
}

// GL mode and vertex (or index) count of `count` primitives.
bool primitiveVertices(D3DPRIMITIVETYPE type, UINT count, GLenum* mode, UINT* vertices) {
    // A count of zero still succeeds for a known type, so the callers reject an unknown type
    // before they skip empty draws. Example: 4 triangles of a strip need 4 + 2 = 6 vertices.
    switch (type) {
        case D3DPT_POINTLIST: *mode = GL_POINTS, *vertices = count; return true;
        case D3DPT_LINELIST: *mode = GL_LINES, *vertices = count * 2; return true;
        case D3DPT_LINESTRIP: *mode = GL_LINE_STRIP, *vertices = count + 1; return true;
        case D3DPT_TRIANGLELIST: *mode = GL_TRIANGLES, *vertices = count * 3; return true;
        case D3DPT_TRIANGLESTRIP: *mode = GL_TRIANGLE_STRIP, *vertices = count + 2; return true;
        case D3DPT_TRIANGLEFAN: *mode = GL_TRIANGLE_FAN, *vertices = count + 2; return true;
        default: return false;
    }
}

// Whole vertices a buffer holds for a stride and layout.
std::uint64_t vertexCapacity(const GlVertexBuffer& buffer, UINT stride, const FvfLayout& layout) {
    // The last vertex only needs layout.size bytes, not a whole stride. Example: a length of 100,
    // a size of 12 and a stride of 32 give (100 - 12) / 32 + 1 = 3 vertices, at offsets 0, 32 and
    // 64; a fourth, at 96, would need 108 bytes.
    if (buffer.Length() < layout.size) return 0;
    return (std::uint64_t(buffer.Length()) - layout.size) / stride + 1;
}

}  // namespace

// ---- context ----------------------------------------------------------------------------

bool GlDevice::Impl::ensureCurrent() {
    // Every other method here issues GL calls, so a context that cannot be made current fails the
    // whole operation.
    if (!context->isCurrent() && !context->makeCurrent()) return false;
    const std::uint64_t epoch = context->stateEpoch();
    // A changed state epoch means the GL state can no longer be assumed to match what was
    // recorded, so everything is marked for setting anew on the next draw.
    if (epoch != seenEpoch) {
        seenEpoch = epoch;
        invalidateApplied();
    }
    // Dead names are deleted only once the context is current, because glDelete calls need it.
    deleteDeadNames();
    return true;
}

void GlDevice::Impl::invalidateApplied() {
    // Each cache is reset to a value that no real state matches. appliedFvf becomes ~0u and the
    // texture names become 0, so the next draw rebinds everything.
    appliedValid = false;
    backBufferBound = false;
    appliedProgram = 0;
    appliedTextures.fill(0);
    appliedSamplers.fill(false);
    appliedVertexBuffer = 0;
    appliedStride = 0;
    appliedFvf = ~0u;
    vertexConstantsDirty = fragmentConstantsDirty = true;
}

void GlDevice::Impl::deleteDeadNames() {
    // The dead-name lists are read and cleared under resourceMutex, the mutex that guards the
    // resource lists.
    std::lock_guard lock(resourceMutex);
    if (!deadTextures.empty()) {
        glDeleteTextures(GLsizei(deadTextures.size()), deadTextures.data());
        appliedTextures.fill(0);  // GL may hand the names out again
    }
    if (!deadBuffers.empty()) {
        glDeleteBuffers(GLsizei(deadBuffers.size()), deadBuffers.data());
        appliedVertexBuffer = 0;  // GL may hand the name out again
    }
    deadTextures.clear();
    deadBuffers.clear();
}

// ---- state application ---------------------------------------------------------------------

bool GlDevice::Impl::applyProgram() {
    // The program key is rebuilt from the D3D state only when marked dirty, or before the first
    // draw. A key equal to the current one keeps the same cached program.
    if (keyDirty || !program) {
        const ProgramKey fresh = makeProgramKey(state);
        keyDirty = false;
        if (!program || !(fresh == key)) {
            key = fresh;
            program = &programs->get(key);
            // The constants are sent again whenever the program changes, because uniform values
            // belong to each program.
            vertexConstantsDirty = fragmentConstantsDirty = true;
        }
    }
    // A program id of 0 is one that failed to build: the draw is refused instead of running
    // without a program.
    if (!program->id) return false;
    if (appliedProgram != program->id) {
        glUseProgram(program->id);
        appliedProgram = program->id;
        vertexConstantsDirty = fragmentConstantsDirty = true;
    }
    return true;
}

void GlDevice::Impl::applyConstants() {
    if (vertexConstantsDirty) {
        // D3D samples pixel (x, y) at the whole coordinates (x, y), GL at (x + 0.5, y + 0.5):
        // move the geometry by half a pixel less 1/64, so that every pixel is sampled a
        // hair right of and below D3D's point. Edges through pixel centres then fall
        // as D3D's top-left rule has them, whatever GL's own tie-breaking is.
        const float shift = 1.0f - 1.0f / 32.0f;  // (0.5 - 1/64) pixel in clip units x width / 2
        // Example: for a 640-pixel-wide frame, offsetX = 0.96875 / 640, about 0.00151 clip units,
        // which is 0.484 pixel.
        const float offsetX = shift / float(frame->width()), offsetY = shift / float(frame->height());
        packVertexConstants(state, key, offsetX, offsetY, constants);
        glUniform4fv(program->vertexConstants, program->vertexConstantCount, constants.data());
        vertexConstantsDirty = false;
    }
    if (fragmentConstantsDirty) {
        // The layout is two vec4s: the texture factor as RGBA in 0..1, then the alpha reference in
        // x on the 0..255 scale, with the rest left at zero.
        float values[4 * 2] = {};
        colourToFloats(state.rs(D3DRS_TEXTUREFACTOR), values);
        values[4] = float(state.rs(D3DRS_ALPHAREF) & 0xFF);
        glUniform4fv(program->fragmentConstants, 2, values);
        fragmentConstantsDirty = false;
    }
}

// A texture of one level samples without mip filtering: the same result, and
// cheaper for a software rasteriser, which then skips the level of detail.
void GlDevice::Impl::applySampler(DWORD stage, bool mipmapped) {
    const GLuint sampler = samplers[stage];
    auto tss = [&](D3DTEXTURESTAGESTATETYPE type) { return state.tss(stage, type); };
    // The wrap modes are set every time the sampler is applied, so a stage's sampler always
    // carries its current address state.
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLint(addressMode(tss(D3DTSS_ADDRESSU), mirrorClampToEdge)));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLint(addressMode(tss(D3DTSS_ADDRESSV), mirrorClampToEdge)));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GLint(addressMode(tss(D3DTSS_ADDRESSW), mirrorClampToEdge)));
#ifndef ZEMB_GLES
    float border[4];
    colourToFloats(tss(D3DTSS_BORDERCOLOR), border);
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
#endif
    const DWORD mag = tss(D3DTSS_MAGFILTER);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                        mag == D3DTEXF_NONE || mag == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                        GLint(minificationFilter(tss(D3DTSS_MINFILTER), mipmapped ? tss(D3DTSS_MIPFILTER) : D3DTEXF_NONE)));
#ifndef ZEMB_GLES  // WebGL 2 has no level-of-detail bias
    float bias = 0.0f;
    const DWORD biasBits = tss(D3DTSS_MIPMAPLODBIAS);
    // MIPMAPLODBIAS holds the bits of a float, so they are copied rather than converted. A NaN or
    // infinite bias becomes 0.
    std::memcpy(&bias, &biasBits, sizeof bias);
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, std::isfinite(bias) ? bias : 0.0f);
#endif
    // MAXMIPLEVEL is the index of the most detailed level allowed, so it becomes GL's minimum
    // level of detail. Example: 2 means levels 0 and 1 are never sampled.
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, float(tss(D3DTSS_MAXMIPLEVEL)));
    samplerDirty[stage] = false;
    samplerMipmapped[stage] = mipmapped;
}

void GlDevice::Impl::applyTextures() {
    for (int stage = 0; stage < key.stageCount; ++stage) {
        const StageKey& k = key.stages[stage];
        // Only stages that the program key marks as both sampled and bound, and that hold a
        // texture, are set up. The others keep whatever GL has.
        if (!k.sampled || !k.bound || !state.textures[stage]) continue;
        GlTexture* texture = state.textures[stage];
        // bind() uploads any dirty levels, so it runs when data changed even if the name is
        // already bound. The active unit must be chosen first, because bind() binds to the active
        // unit.
        if (texture->needsUpload() || appliedTextures[stage] != texture->glName()) {
            glActiveTexture(GL_TEXTURE0 + GLenum(stage));
            appliedTextures[stage] = texture->bind();
        }
        const bool mipmapped = texture->levelCount() > 1;
        // The sampler is rebuilt when its stage state changed, or when the texture switched
        // between having one level and having several.
        if (samplerDirty[stage] || samplerMipmapped[stage] != mipmapped) applySampler(DWORD(stage), mipmapped);
        if (!appliedSamplers[stage]) {
            glBindSampler(GLuint(stage), samplers[stage]);
            appliedSamplers[stage] = true;
        }
    }
}

void GlDevice::Impl::applyRaster() {
    RasterState want;
    want.depthTest = state.rs(D3DRS_ZENABLE) != D3DZB_FALSE;
    want.depthWrite = state.rs(D3DRS_ZWRITEENABLE) != 0;
    want.depthFunc = compareFunction(state.rs(D3DRS_ZFUNC));
    const DWORD cull = state.rs(D3DRS_CULLMODE);
    want.cull = cull == D3DCULL_CW || cull == D3DCULL_CCW;
    // Front faces are the ones clockwise on screen (counter-clockwise in the upside-down frame).
    want.cullFace = cull == D3DCULL_CW ? GL_FRONT : GL_BACK;
    const DWORD fill = state.rs(D3DRS_FILLMODE);
    want.polygonMode = fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL;
    want.blend = state.rs(D3DRS_ALPHABLENDENABLE) != 0;
    want.blendSource = blendFactor(state.rs(D3DRS_SRCBLEND), backBufferHasAlpha);
    want.blendDest = blendFactor(state.rs(D3DRS_DESTBLEND), backBufferHasAlpha);
    // When GL's state is unknown (appliedValid false), every field is sent. Otherwise only the
    // fields that differ from the last ones sent are.
    if (appliedValid && want == applied) return;
    const bool all = !appliedValid;
    auto toggle = [](GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); };
    if (all || want.depthTest != applied.depthTest) toggle(GL_DEPTH_TEST, want.depthTest);
    if (all || want.depthWrite != applied.depthWrite) glDepthMask(want.depthWrite ? GL_TRUE : GL_FALSE);
    if (all || want.depthFunc != applied.depthFunc) glDepthFunc(want.depthFunc);
    if (all || want.cull != applied.cull) toggle(GL_CULL_FACE, want.cull);
    if (all || want.cullFace != applied.cullFace) glCullFace(want.cullFace);
    if (all || want.polygonMode != applied.polygonMode) glPolygonMode(GL_FRONT_AND_BACK, want.polygonMode);
    if (all || want.blend != applied.blend) toggle(GL_BLEND, want.blend);
    if (all || want.blendSource != applied.blendSource || want.blendDest != applied.blendDest)
        glBlendFunc(want.blendSource, want.blendDest);
    // The scissor, colour mask, front face and vertex array are never changed by a draw, so they
    // are set only after a reset. The vertex array must be bound before applyVertexInput sets
    // attributes on it.
    if (all) {
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glFrontFace(GL_CCW);
        glBindVertexArray(vertexArray);
    }
    applied = want;
    appliedValid = true;
}

bool GlDevice::Impl::applyVertexInput(const FvfLayout& layout, UINT firstVertex) {
    GlVertexBuffer* buffer = state.streamSource;
    // The buffer is bound before the check on every call; its name is what the cached attribute
    // setup is compared against.
    const GLuint name = buffer->bind();
    const UINT stride = state.streamStride;
    if (name == appliedVertexBuffer && stride == appliedStride && state.vertexShader == appliedFvf &&
        firstVertex == appliedFirstVertex)
        return true;
    // Attribute pointers are byte offsets into the bound buffer. Example: first vertex 10 with a
    // stride of 32 gives start 320, so a normal at offset 12 is read from byte 332.
    const std::uintptr_t start = std::uintptr_t(firstVertex) * stride;
    auto attribute = [&](GLuint index, GLint size, int offset) {
        // A missing attribute reads as the constant (0, 0, 0, 1) in place of an array.
        if (offset < 0) {
            glDisableVertexAttribArray(index);
            glVertexAttrib4f(index, 0, 0, 0, 1);
            return;
        }
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, GLsizei(stride),
                              reinterpret_cast<const void*>(start + std::uintptr_t(offset)));
        glEnableVertexAttribArray(index);
    };
    attribute(0, 3, 0);
    attribute(1, 3, layout.normalOffset);
    attribute(2, 2, layout.texCoordOffset);
    appliedVertexBuffer = name;
    appliedStride = stride;
    appliedFvf = state.vertexShader;
    appliedFirstVertex = firstVertex;
    return true;
}

HRESULT GlDevice::Impl::prepareDraw() {
    // The order matters: the context first, then the back buffer, then the raster state, which
    // binds the vertex array on a reset. The program comes before the constants, since uniforms go
    // to the program in use, and before the textures.
    if (!ensureCurrent()) return D3DERR_INVALIDCALL;
    if (!backBufferBound) {
        frame->bindForDrawing();
        backBufferBound = true;
    }
    applyRaster();
    if (!applyProgram()) return D3DERR_INVALIDCALL;
    applyConstants();
    applyTextures();
    return D3D_OK;
}

// ---- clear, draw, present -------------------------------------------------------------------

HRESULT GlDevice::Impl::clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                              DWORD stencil) {
    // Unknown flag bits, or a stencil clear on a target without stencil, fail before any GL call.
    if (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) return D3DERR_INVALIDCALL;
    if ((flags & D3DCLEAR_STENCIL) && !frame->hasStencil()) return D3DERR_INVALIDCALL;  // as D3D refuses it
    if (!ensureCurrent()) return D3DERR_INVALIDCALL;
    if (!backBufferBound) {
        frame->bindForDrawing();
        backBufferBound = true;
    }
    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET) {
        float c[4];
        colourToFloats(color, c);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(c[0], c[1], c[2], c[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        glDepthMask(GL_TRUE);  // D3D clears depth whatever ZWRITEENABLE says
        // Recording the forced depth mask makes the next applyRaster send glDepthMask again if
        // ZWRITEENABLE is off.
        applied.depthWrite = true;
        glClearDepth(std::clamp(double(z), 0.0, 1.0));
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        glStencilMask(0xFF);
        // Only the low 8 bits of the stencil value are used, and the clear depth is clamped to
        // 0..1.
        glClearStencil(GLint(stencil & 0xFF));
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    if (!bits) return D3D_OK;
    // A zero count or a null rectangle array clears the whole target.
    if (count == 0 || !rects) {
        glDisable(GL_SCISSOR_TEST);
        glClear(bits);
        return D3D_OK;
    }
    const int width = frame->width(), height = frame->height();
    glEnable(GL_SCISSOR_TEST);
    for (DWORD i = 0; i < count; ++i) {
        // Rectangles are clipped to the frame, and empty ones are skipped. Example: x1 = -10 and
        // x2 = 50 on a 640-wide frame clear columns 0 to 49.
        const int x1 = std::clamp(rects[i].x1, 0, width), x2 = std::clamp(rects[i].x2, 0, width);
        const int y1 = std::clamp(rects[i].y1, 0, height), y2 = std::clamp(rects[i].y2, 0, height);
        if (x1 >= x2 || y1 >= y2) continue;
        glScissor(x1, y1, x2 - x1, y2 - y1);  // GL row 0 is the top row, as in D3D
        glClear(bits);
    }
    // The scissor is left disabled, which is the state applyRaster assumes after a reset.
    glDisable(GL_SCISSOR_TEST);
    return D3D_OK;
}

HRESULT GlDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
    return impl_->clear(count, rects, flags, color, z, stencil);
}

HRESULT GlDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    Impl& d = *impl_;
    GLenum mode;
    UINT vertices;
    // The type is checked before the count, so an unknown type fails even for zero primitives.
    if (!primitiveVertices(type, primitiveCount, &mode, &vertices)) return D3DERR_INVALIDCALL;
    if (primitiveCount == 0) return D3D_OK;
    const FvfLayout layout = fvfLayout(d.state.vertexShader);
    GlVertexBuffer* buffer = d.state.streamSource;
    if (!buffer || !layout.supported || d.state.streamStride < layout.size) return D3DERR_INVALIDCALL;
    // Example: with 3 whole vertices in the buffer, a triangle list starting at vertex 1 that
    // needs 3 vertices ends at vertex 4, so it is refused.
    if (std::uint64_t(startVertex) + vertices > vertexCapacity(*buffer, d.state.streamStride, layout))
        return D3DERR_INVALIDCALL;
    if (HRESULT hr = d.prepareDraw(); FAILED(hr)) return hr;
    // Runs after prepareDraw, because a reset there binds the vertex array that the attributes are
    // set on.
    d.applyVertexInput(layout);
    glDrawArrays(mode, GLint(startVertex), GLsizei(vertices));
    ++d.stats.draws;
    return D3D_OK;
}

// The minimum index and vertex count arguments are not used; the index values themselves are
// checked against the buffer.
HRESULT GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT, UINT, UINT startIndex, UINT primitiveCount) {
    Impl& d = *impl_;
    GLenum mode;
    UINT indices;
    if (!primitiveVertices(type, primitiveCount, &mode, &indices)) return D3DERR_INVALIDCALL;
    if (primitiveCount == 0) return D3D_OK;
    const FvfLayout layout = fvfLayout(d.state.vertexShader);
    GlVertexBuffer* buffer = d.state.streamSource;
    GlIndexBuffer* indexBuffer = d.state.indices;
    if (!buffer || !indexBuffer || !layout.supported || d.state.streamStride < layout.size) return D3DERR_INVALIDCALL;
    if (std::uint64_t(startIndex) + indices > indexBuffer->indexCount()) return D3DERR_INVALIDCALL;
    // Every index must name a vertex inside the buffer; the whole buffer's
    // largest index is cached, the draw's own range is scanned only if that fails.
    const std::uint64_t capacity = vertexCapacity(*buffer, d.state.streamStride, layout);
    const std::uint64_t base = d.state.baseVertexIndex;
    // The cached maximum over the whole buffer is tried first, and the draw's own range is scanned
    // only if that fails. Example: with a capacity of 100, base 0, a whole-buffer maximum of 150
    // and a range maximum of 80, the draw goes ahead.
    if (base + indexBuffer->maxIndex(0, indexBuffer->indexCount()) >= capacity &&
        base + indexBuffer->maxIndex(startIndex, indices) >= capacity)
        return D3DERR_INVALIDCALL;
    if (HRESULT hr = d.prepareDraw(); FAILED(hr)) return hr;
    d.applyVertexInput(layout);
    indexBuffer->bind();
    // The index offset is in bytes into the bound element buffer. Example: start index 6 with
    // 2-byte indices gives 12.
    const void* firstIndex = reinterpret_cast<const void*>(std::uintptr_t(startIndex) * indexBuffer->indexSize());
#ifdef ZEMB_GLES
    // WebGL 2 has no base vertex: the attributes start at the base vertex instead.
    if (base != 0) d.applyVertexInput(layout, UINT(base));
    glDrawElements(mode, GLsizei(indices), indexBuffer->glIndexType(), firstIndex);
    // The attributes go back to vertex 0, so later draws that compare appliedFirstVertex see the
    // usual start.
    if (base != 0) d.applyVertexInput(layout, 0);
#else
    glDrawElementsBaseVertex(mode, GLsizei(indices), indexBuffer->glIndexType(), firstIndex, GLint(base));
#endif
    ++d.stats.draws;
    return D3D_OK;
}

void GlDevice::finish() {
    // glFinish runs only when the context can be made current; otherwise the call does nothing.
    if (impl_->ensureCurrent()) glFinish();
}

HRESULT GlDevice::Present(const RECT*, const RECT*, HWND, const void*) {
    Impl& d = *impl_;
    if (!d.ensureCurrent()) return D3DERR_INVALIDCALL;
    d.frame->present(*d.context, d.reader, d.windowReader);
    // After presenting, everything recorded as applied is forgotten. The next draw or clear then
    // binds the back buffer and sets all state again.
    d.invalidateApplied();
    ++d.stats.presents;
    return D3D_OK;
}

}  // namespace zemb
