// GlDevice internals shared by its source files: the D3D state, the GL
// objects, what has been applied to GL, and the resources.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/d3d/gl/device_state.h"
#include "platform/d3d/gl/frame_target.h"
#include "platform/d3d/gl/gl_api.h"
#include "platform/d3d/gl/gl_context.h"
#include "platform/d3d/gl/gl_device.h"
#include "platform/d3d/gl/gl_resources.h"
#include "platform/d3d/gl/program_cache.h"

namespace zemb {

// Where the vertex attributes sit in a vertex of a flexible vertex format.
struct FvfLayout {
    bool supported = false;
    UINT size = 0;
    int normalOffset = -1;    // -1: no normal
    int texCoordOffset = -1;  // -1: no texture coordinates (the first pair is used)
};
// Supported: D3DFVF_XYZ with an optional normal and up to eight 2-D coordinate pairs.
FvfLayout fvfLayout(DWORD fvf);

// Fixed-function raster state as last given to GL.
struct RasterState {
    bool depthTest = false, depthWrite = false;
    GLenum depthFunc = GL_LESS;
    bool cull = false;
    GLenum cullFace = GL_BACK;
    GLenum polygonMode = GL_FILL;
    bool blend = false;
    GLenum blendSource = GL_ONE, blendDest = GL_ZERO;
    bool operator==(const RasterState&) const = default;
};

struct GlDevice::Impl final : ResourceOwner {
    std::shared_ptr<GlContext> context;
    GlDeviceSettings settings;
    D3DCAPS8 caps{};
    DeviceState state;
    std::unique_ptr<FrameTarget> frame;
    std::unique_ptr<ProgramCache> programs;
    FrameReader reader;
    FrameReader windowReader;
    GlDeviceStats stats;
    bool inScene = false;
    bool backBufferHasAlpha = false;
    bool mirrorClampToEdge = false;  // GL can mirror once (D3DTADDRESS_MIRRORONCE)

    // GL objects and what GL currently holds.
    GLuint vertexArray = 0;
    std::array<GLuint, kMaxTextureStages> samplers{};
    std::uint64_t seenEpoch = 0;
    bool appliedValid = false;  // false: GL state is unknown and everything is set anew
    bool backBufferBound = false;
    RasterState applied;
    GLuint appliedProgram = 0;
    std::array<GLuint, kMaxTextureStages> appliedTextures{};  // GL texture bound to each unit
    std::array<bool, kMaxTextureStages> appliedSamplers{};    // our sampler bound to each unit
    GLuint appliedVertexBuffer = 0;
    UINT appliedStride = 0;
    DWORD appliedFvf = ~0u;
    UINT appliedFirstVertex = 0;  // vertex the attributes start at (0 but where there is no base vertex)

    // What changed since the last draw.
    bool keyDirty = true, vertexConstantsDirty = true, fragmentConstantsDirty = true;
    std::array<bool, kMaxTextureStages> samplerDirty{};
    std::array<bool, kMaxTextureStages> samplerMipmapped{};  // the sampler was set for a texture with mip levels
    ProgramKey key{};
    const GlProgram* program = nullptr;
    std::vector<float> constants;

    // Resources, and GL names left by released ones (deleted on the drawing thread).
    std::mutex resourceMutex;
    std::vector<std::unique_ptr<GlTexture>> textures;
    std::vector<std::unique_ptr<GlVertexBuffer>> vertexBuffers;
    std::vector<std::unique_ptr<GlIndexBuffer>> indexBuffers;
    std::vector<GLuint> deadTextures, deadBuffers;

    // Context and GL objects.
    bool createGlObjects(std::string* error);
    void destroyGlObjects();
    bool ensureCurrent();
    void invalidateApplied();
    void deleteDeadNames();

    // Drawing.
    HRESULT prepareDraw();
    bool applyProgram();
    void applyConstants();
    void applyTextures();
    void applySampler(DWORD stage, bool mipmapped);
    void applyRaster();
    bool applyVertexInput(const FvfLayout& layout, UINT firstVertex = 0);
    HRESULT clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);

    // ResourceOwner.
    void destroy(GlTexture* texture) override;
    void destroy(GlVertexBuffer* buffer) override;
    void destroy(GlIndexBuffer* buffer) override;
};

}  // namespace zemb
