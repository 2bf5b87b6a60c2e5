// GlDevice: creation, the state-setting calls and the resources. Drawing and
// presenting are in gl_device_draw.cpp.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/d3d/gl/gl_device_impl.h"

namespace zemb {

// This reads GL_MAX_SAMPLES, so the context must be current on the calling thread.
int glMaxSamples() {
    GLint samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    return samples;
}

// Only the immediate and one-retrace intervals are offered, matching the 0 or 1 that
// createGlObjects passes to setSwapInterval. A maxTextureSize of 0 or less falls back to 2048.
D3DCAPS8 glDeviceCaps(bool hardwareRenderer, int maxTextureSize) {
    D3DCAPS8 caps{};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.AdapterOrdinal = D3DADAPTER_DEFAULT;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    caps.DevCaps = hardwareRenderer ? D3DDEVCAPS_HWTRANSFORMANDLIGHT : 0;
    caps.MaxTextureWidth = caps.MaxTextureHeight = DWORD(maxTextureSize > 0 ? maxTextureSize : 2048);
    caps.MaxTextureBlendStages = kMaxTextureStages;
    caps.MaxSimultaneousTextures = kMaxTextureStages;
    caps.MaxActiveLights = kMaxLights;
    caps.MaxPrimitiveCount = 0xFFFFFF;
    caps.MaxVertexIndex = 0xFFFFFF;
    return caps;
}

namespace {

// Only A8R8G8B8 and A1R5G5B5 count as having alpha. Every other back buffer format reads
// destination alpha as 1.
bool isAlphaFormat(D3DFORMAT format) { return format == D3DFMT_A8R8G8B8 || format == D3DFMT_A1R5G5B5; }

// Render states that change which program draws.
bool shapesProgram(D3DRENDERSTATETYPE state) {
    // Each case sets keyDirty in SetRenderState, so the next draw looks up another generated
    // program.
    switch (state) {
        case D3DRS_LIGHTING:
        case D3DRS_SPECULARENABLE:
        case D3DRS_NORMALIZENORMALS:
        case D3DRS_LOCALVIEWER:
        case D3DRS_SHADEMODE:
        case D3DRS_ALPHATESTENABLE:
        case D3DRS_ALPHAFUNC: return true;
        default: return false;
    }
}

// Texture stage states that live in the stage's GL sampler (the others shape the program).
bool shapesSampler(D3DTEXTURESTAGESTATETYPE type) {
    switch (type) {
        case D3DTSS_ADDRESSU:
        case D3DTSS_ADDRESSV:
        case D3DTSS_ADDRESSW:
        case D3DTSS_BORDERCOLOR:
        case D3DTSS_MAGFILTER:
        case D3DTSS_MINFILTER:
        case D3DTSS_MIPFILTER:
        case D3DTSS_MIPMAPLODBIAS:
        case D3DTSS_MAXMIPLEVEL:
        case D3DTSS_MAXANISOTROPY: return true;
        default: return false;
    }
}

// Whether GL offers mirror-once addressing (core in 4.4, else an extension).
bool hasMirrorClamp() {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // For example, GL 4.4 or later returns true at once, while GL 3.3 (or a 3.x ES context) falls
    // through to the extension scan.
    if (major > 4 || (major == 4 && minor >= 4)) return true;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    // A core profile cannot hand the extension list out as one string, so names are read one at a
    // time by index.
    for (GLint i = 0; i < count; ++i) {
        const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (name && (!std::strcmp(name, "GL_ARB_texture_mirror_clamp_to_edge") ||
                     !std::strcmp(name, "GL_EXT_texture_mirror_clamp")))
            return true;
    }
    return false;
}

// Finds the entry by its raw pointer and erases it, which also destroys the object it owns.
// Nothing happens when the pointer is not in the list.
template <class T>
void eraseOwned(std::vector<std::unique_ptr<T>>& list, T* item) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == item; });
    if (it != list.end()) list.erase(it);
}

}  // namespace

// Position must be plain XYZ (three floats). Any flag outside position, normal and texture count,
// such as a diffuse colour or a texture-coordinate size, makes the layout unsupported, so every
// coordinate set is two floats.
FvfLayout fvfLayout(DWORD fvf) {
    FvfLayout layout;
    const DWORD known = 0x00E | D3DFVF_NORMAL | 0xF00;
    if ((fvf & 0x00E) != D3DFVF_XYZ || (fvf & ~known) != 0) return layout;  // position only as XYZ; 2-D coordinates
    // The texture-coordinate count sits in bits 8 to 11 and can encode up to 15, but more than 8
    // sets is rejected.
    const DWORD texCount = (fvf >> 8) & 0xF;
    if (texCount > 8) return layout;
    layout.size = 12;
    if (fvf & D3DFVF_NORMAL) {
        layout.normalOffset = int(layout.size);
        layout.size += 12;
    }
    if (texCount) layout.texCoordOffset = int(layout.size);
    // For example, XYZ | NORMAL with two coordinate sets gives position 0 to 12, normal at 12,
    // texture coordinates at 24, and size 24 + 16 = 40 bytes.
    layout.size += 8 * texCount;
    layout.supported = true;
    return layout;
}

// ---- creation ------------------------------------------------------------------------

GlDevice::GlDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// The GL objects are deleted when the context is free or ours. While another
// thread holds it (a device destroyed under a drawing thread), waiting could
// last for ever: the objects are left to go with the context instead.
GlDevice::~GlDevice() {
    // This is recorded first so that a caller who already held the context keeps it after
    // destruction.
    const bool heldBefore = impl_->context->isCurrent();
    if (!impl_->context->tryMakeCurrent()) return;
    impl_->destroyGlObjects();
    if (!heldBefore) impl_->context->releaseCurrent();
}

std::unique_ptr<GlDevice> GlDevice::create(std::shared_ptr<GlContext> context, const GlDeviceSettings& settings,
                                           std::string* error) {
    if (!context) {
        if (error) *error = "no GL context";
        return nullptr;
    }
    // A zero size is refused, and so is a side above 8192, before any GL work starts.
    if (settings.backBufferWidth == 0 || settings.backBufferHeight == 0 || settings.backBufferWidth > 8192 ||
        settings.backBufferHeight > 8192) {
        if (error) *error = "unsupported back buffer size";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->context = std::move(context);
    impl->settings = settings;
    impl->backBufferHasAlpha = isAlphaFormat(settings.backBufferFormat);
    // The state starts at its defaults before any GL object exists, because state setting only
    // touches memory.
    resetToDefaults(impl->state, true);
    const bool heldBefore = impl->context->isCurrent();
    // makeCurrent can block while another thread holds the context.
    if (!impl->context->makeCurrent()) {
        if (error) *error = "the GL context could not be made current";
        return nullptr;
    }
    const bool ok = impl->createGlObjects(error);
    // Objects made before a failure are deleted while the context is still current;
    // destroyGlObjects skips names that were never made.
    if (!ok) impl->destroyGlObjects();
    // The context is released on both the success and the failure path, unless the caller held it
    // before.
    if (!heldBefore) impl->context->releaseCurrent();
    if (!ok) return nullptr;
    return std::unique_ptr<GlDevice>(new GlDevice(std::move(impl)));
}

bool GlDevice::Impl::createGlObjects(std::string* error) {
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    caps = glDeviceCaps(!context->isSoftwareRenderer(), maxTextureSize);
    frame = std::make_unique<FrameTarget>();
    const D3DFORMAT depth = settings.depthStencilFormat;
    // D24S8 maps to 24-bit depth with stencil, and D16 or D16_LOCKABLE to 16 bits with no stencil.
    // Any format not listed here, such as D24X8, gets 24 bits with no stencil.
    const bool stencil = depth == D3DFMT_D24S8 || depth == D3DFMT_D15S1;
    const int depthBits = depth == D3DFMT_D16 || depth == D3DFMT_D16_LOCKABLE || depth == D3DFMT_D15S1 ? 16 : 24;
    // A multiSamples value of 0 or 1 means no multisampling; the frame target only multisamples
    // above 1.
    const int samples = int(settings.multiSamples);
    // The limit is checked here because FrameTarget::create leaves GL's sample limit to its
    // caller. Requesting 8 samples when GL offers 4 fails with both numbers in the message.
    if (samples > 1 && samples > glMaxSamples()) {
        if (error)
            *error = "the renderer cannot take " + std::to_string(samples) + " samples per pixel (at most " +
                     std::to_string(glMaxSamples()) + ")";
        return false;
    }
    if (!frame->create(int(settings.backBufferWidth), int(settings.backBufferHeight), depthBits, stencil, samples,
                       error))
        return false;
    frame->setDisplayShape(int(settings.displayWidth), int(settings.displayHeight));
    mirrorClampToEdge = hasMirrorClamp();
    programs = std::make_unique<ProgramCache>();
    glGenVertexArrays(1, &vertexArray);
    glGenSamplers(GLsizei(samplers.size()), samplers.data());
    // There is one sampler per texture stage. All of them are marked dirty so that the first draw
    // sets every sampler from the stage states.
    samplerDirty.fill(true);
#ifndef ZEMB_GLES  // WebGL 2 always takes the last vertex
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);  // flat shading takes the first vertex, as D3D does
#endif
    glFrontFace(GL_CCW);  // D3D's clockwise front faces, in the upside-down frame
    context->setSwapInterval(settings.presentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    // A single check at the end catches an error raised by any of the setup calls above.
    if (glGetError() != GL_NO_ERROR) {
        if (error) *error = "GL reported an error while the device was set up";
        return false;
    }
    return true;
}

// The context must be current. Queued dead names go first. Each resource gives up its GL name but
// stays alive, so handles still held by callers remain valid. The program cache and frame target
// are reset here because their destructors delete GL objects.
void GlDevice::Impl::destroyGlObjects() {
    deleteDeadNames();
    for (auto& t : textures) {
        GLuint name = t->takeGlName();
        if (name) glDeleteTextures(1, &name);
    }
    auto dropBuffer = [](BufferBytes& data) {
        GLuint name = data.takeGlName();
        if (name) glDeleteBuffers(1, &name);
    };
    for (auto& b : vertexBuffers) dropBuffer(b->data());
    for (auto& b : indexBuffers) dropBuffer(b->data());
    programs.reset();
    frame.reset();
    if (vertexArray) glDeleteVertexArrays(1, &vertexArray);
    vertexArray = 0;
    // All samplers are generated together, so a non-zero first entry means the whole array holds
    // names.
    if (samplers[0]) glDeleteSamplers(GLsizei(samplers.size()), samplers.data());
    samplers.fill(0);
}

// ---- context and frame reader ----------------------------------------------------------

bool GlDevice::makeCurrent() { return impl_->context->makeCurrent(); }
void GlDevice::releaseCurrent() { impl_->context->releaseCurrent(); }
GlContext& GlDevice::context() { return *impl_->context; }
// Without a reader, the downsample factor is forced to 1 and overlapped timing is turned off. A
// factor that does not divide the sizes returns false before the timing or the reader change.
bool GlDevice::setFrameReader(FrameReader reader, int downsample, FrameReadTiming timing) {
    if (!impl_->frame->setReadDownsample(reader ? downsample : 1)) return false;
    impl_->frame->setReadOverlapped(reader && timing == FrameReadTiming::Overlapped);
    impl_->reader = std::move(reader);
    return true;
}
void GlDevice::flushFrameReader() {
    // ensureCurrent takes the context as a drawing call would. When the context cannot be taken,
    // nothing is read.
    if (impl_->ensureCurrent()) impl_->frame->flushRead(impl_->reader);
}
void GlDevice::setWindowReader(FrameReader reader) { impl_->windowReader = std::move(reader); }
const D3DCAPS8& GlDevice::caps() const { return impl_->caps; }

GlDeviceStats GlDevice::stats() const {
    GlDeviceStats s = impl_->stats;
    // The compiled count comes from the program cache and reads 0 when no cache exists.
    s.programsCompiled = impl_->programs ? impl_->programs->compiled() : 0;
    return s;
}

// No reference count is kept: every call returns 0, and the device destroys itself only after
// setDeletedByRelease.
ULONG GlDevice::Release() {
    if (deletedByRelease_) delete this;
    return 0;
}

// ---- frame ---------------------------------------------------------------------------

HRESULT GlDevice::BeginScene() {
    // Nested scenes are refused; EndScene likewise refuses to run without an open scene.
    if (impl_->inScene) return D3DERR_INVALIDCALL;
    impl_->inScene = true;
    return D3D_OK;
}

HRESULT GlDevice::EndScene() {
    if (!impl_->inScene) return D3DERR_INVALIDCALL;
    impl_->inScene = false;
    return D3D_OK;
}

void GlDevice::SetGammaRamp(DWORD, const D3DGAMMARAMP* ramp) {
    // The flags are ignored, and a null ramp leaves the current ramp unchanged.
    if (ramp) impl_->frame->setGammaRamp(*ramp);
}

void GlDevice::setTopLayer(const TopLayer& layer) { impl_->frame->setTopLayer(layer); }

HRESULT GlDevice::GetDeviceCaps(D3DCAPS8* caps) {
    if (!caps) return D3DERR_INVALIDCALL;
    *caps = impl_->caps;
    return D3D_OK;
}

// ---- resources -----------------------------------------------------------------------

HRESULT GlDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL,
                                IDirect3DTexture8** texture) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    TextureFormatInfo info;
    if (width == 0 || height == 0 || width > impl_->caps.MaxTextureWidth || height > impl_->caps.MaxTextureHeight ||
        !textureFormatInfo(format, &info) || (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)))
        return D3DERR_INVALIDCALL;
    // For example, a 256 x 64 texture halves 256 down to 1 in 9 steps, giving a full chain of 9.
    // Asking for 0 levels or 12 levels yields 9, while asking for 3 yields 3.
    UINT fullChain = 1;
    for (UINT size = std::max(width, height); size > 1; size /= 2) ++fullChain;
    levels = levels == 0 ? fullChain : std::min(levels, fullChain);
    // The lists are guarded because resources may be created on a thread that lacks the context
    // while the drawing thread deletes dead names.
    std::lock_guard lock(impl_->resourceMutex);
    impl_->textures.push_back(std::make_unique<GlTexture>(*impl_, width, height, levels, format));
    *texture = impl_->textures.back().get();
    return D3D_OK;
}

HRESULT GlDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL, IDirect3DVertexBuffer8** buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0) return D3DERR_INVALIDCALL;
    std::lock_guard lock(impl_->resourceMutex);
    impl_->vertexBuffers.push_back(std::make_unique<GlVertexBuffer>(*impl_, length, usage, fvf));
    *buffer = impl_->vertexBuffers.back().get();
    return D3D_OK;
}

HRESULT GlDevice::CreateIndexBuffer(UINT length, DWORD, D3DFORMAT format, D3DPOOL, IDirect3DIndexBuffer8** buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // Only 16-bit and 32-bit index formats are accepted.
    if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) return D3DERR_INVALIDCALL;
    std::lock_guard lock(impl_->resourceMutex);
    impl_->indexBuffers.push_back(std::make_unique<GlIndexBuffer>(*impl_, length, format));
    *buffer = impl_->indexBuffers.back().get();
    return D3D_OK;
}

// A released resource no longer stays bound; its GL name (if it was ever
// uploaded) is deleted by the next drawing call, on the thread that draws.
void GlDevice::Impl::destroy(GlTexture* texture) {
    // The texture is cleared from every stage that binds it. keyDirty is set because whether a
    // stage has a texture is part of the program key, as in SetTexture.
    for (auto& bound : state.textures)
        if (bound == texture) {
            bound = nullptr;
            keyDirty = true;
        }
    std::lock_guard lock(resourceMutex);
    // The GL name is queued under the mutex for the drawing thread to delete. eraseOwned then
    // destroys the texture, so the caller's pointer is no longer valid.
    if (GLuint name = texture->takeGlName()) deadTextures.push_back(name);
    eraseOwned(textures, texture);
}

void GlDevice::Impl::destroy(GlVertexBuffer* buffer) {
    // Unbinding before the erase keeps the stream from pointing at a freed buffer. The same holds
    // for the index buffer below.
    if (state.streamSource == buffer) state.streamSource = nullptr;
    std::lock_guard lock(resourceMutex);
    if (GLuint name = buffer->data().takeGlName()) deadBuffers.push_back(name);
    eraseOwned(vertexBuffers, buffer);
}

void GlDevice::Impl::destroy(GlIndexBuffer* buffer) {
    if (state.indices == buffer) state.indices = nullptr;
    std::lock_guard lock(resourceMutex);
    if (GLuint name = buffer->data().takeGlName()) deadBuffers.push_back(name);
    eraseOwned(indexBuffers, buffer);
}

// ---- state -----------------------------------------------------------------------------

HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (state >= kRenderStateCount) return D3DERR_INVALIDCALL;
    DWORD& slot = impl_->state.renderStates[state];
    // Setting an unchanged value returns early, so redundant calls never dirty the program or the
    // constants.
    if (slot == value) return D3D_OK;
    slot = value;
    if (shapesProgram(state)) impl_->keyDirty = true;
    if (state == D3DRS_AMBIENT) impl_->vertexConstantsDirty = true;
    if (state == D3DRS_TEXTUREFACTOR || state == D3DRS_ALPHAREF) impl_->fragmentConstantsDirty = true;
    return D3D_OK;
}

HRESULT GlDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (stage >= kMaxTextureStages || type >= kTextureStageStateCount) return D3DERR_INVALIDCALL;
    DWORD& slot = impl_->state.stageStates[stage][type];
    if (slot == value) return D3D_OK;
    slot = value;
    // Sampler states only dirty that stage's sampler. All other stage states change the program
    // key.
    if (shapesSampler(type))
        impl_->samplerDirty[stage] = true;
    else
        impl_->keyDirty = true;
    return D3D_OK;
}

HRESULT GlDevice::SetTexture(DWORD stage, IDirect3DTexture8* texture) {
    if (stage >= kMaxTextureStages) return D3DERR_INVALIDCALL;
    auto* glTexture = static_cast<GlTexture*>(texture);
    GlTexture*& slot = impl_->state.textures[stage];
    // The key changes only when a stage goes between empty and bound; swapping one texture for
    // another keeps the same program.
    if ((slot == nullptr) != (glTexture == nullptr)) impl_->keyDirty = true;
    slot = glTexture;
    return D3D_OK;
}

HRESULT GlDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    DeviceState& s = impl_->state;
    D3DMATRIX* target = nullptr;
    if (state == D3DTS_WORLD) target = &s.world;
    else if (state == D3DTS_VIEW) target = &s.view;
    else if (state == D3DTS_PROJECTION) target = &s.projection;
    else if (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + kMaxTextureStages)
        target = &s.textureTransforms[state - D3DTS_TEXTURE0];
    // Any transform type other than world, view, projection or one of the texture stages is
    // refused.
    if (!target) return D3DERR_INVALIDCALL;
    *target = *matrix;
    // The constants are marked dirty even when the matrix did not change, unlike SetMaterial,
    // which compares first.
    impl_->vertexConstantsDirty = true;
    return D3D_OK;
}

HRESULT GlDevice::SetMaterial(const D3DMATERIAL8* material) {
    if (!material) return D3DERR_INVALIDCALL;
    // The material is compared bytewise, so setting an identical material does not dirty the
    // constants.
    if (std::memcmp(&impl_->state.material, material, sizeof *material) != 0) {
        impl_->state.material = *material;
        impl_->vertexConstantsDirty = true;
    }
    return D3D_OK;
}

HRESULT GlDevice::SetLight(DWORD index, const D3DLIGHT8* light) {
    if (!light || index >= kMaxLights) return D3DERR_INVALIDCALL;
    LightSlot& slot = impl_->state.lights[index];
    // Only a change of light type alters the program key; other light fields only refresh the
    // constants.
    if (slot.light.Type != light->Type) impl_->keyDirty = true;
    slot.light = *light;
    slot.set = true;
    impl_->vertexConstantsDirty = true;
    return D3D_OK;
}

HRESULT GlDevice::LightEnable(DWORD index, BOOL enable) {
    if (index >= kMaxLights) return D3DERR_INVALIDCALL;
    LightSlot& slot = impl_->state.lights[index];
    // Enabling a light that was never set fills it with defaultLight() first, so the enabled light
    // is never an unset one.
    if (enable && !slot.set) {
        slot.light = defaultLight();
        slot.set = true;
    }
    if (slot.enabled != (enable != 0)) {
        slot.enabled = enable != 0;
        impl_->keyDirty = true;
        impl_->vertexConstantsDirty = true;
    }
    return D3D_OK;
}

HRESULT GlDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) {
    // Only stream 0 exists.
    if (stream != 0) return D3DERR_INVALIDCALL;
    impl_->state.streamSource = static_cast<GlVertexBuffer*>(buffer);
    impl_->state.streamStride = stride;
    return D3D_OK;
}

HRESULT GlDevice::SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) {
    // The buffer is not validated: null unbinds the indices, and the base index is kept for
    // indexed draws.
    impl_->state.indices = static_cast<GlIndexBuffer*>(buffer);
    impl_->state.baseVertexIndex = baseVertexIndex;
    return D3D_OK;
}

HRESULT GlDevice::SetVertexShader(DWORD handle) {
    // The handle is a vertex format code. Only layouts that fvfLayout supports are accepted, and
    // the current shader stays unchanged otherwise.
    if (!fvfLayout(handle).supported) return D3DERR_INVALIDCALL;
    impl_->state.vertexShader = handle;
    return D3D_OK;
}

}  // namespace zemb
