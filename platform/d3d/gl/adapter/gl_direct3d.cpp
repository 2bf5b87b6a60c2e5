/*
 * Implements the Direct3D 8 entry points on OpenGL. Direct3DCreate8 hands out a GlDirect3D, which
 * reports the default adapter's modes, desktop mode and caps. CreateDevice checks a request, takes
 * a GL context from the window the HWND points at (or a headless one) and builds a GlDevice from
 * the presentation parameters. Adapter facts come from a single probe of a throwaway context, run
 * once per process. Test hooks can set hardware vertex processing, refuse device creation or make
 * Direct3DCreate8 fail.
 */
#include "platform/d3d/gl/adapter/gl_direct3d.h"

#include <mutex>

#include "platform/d3d/device_window.h"
#include "platform/d3d/gl/fit_rect.h"
#include "platform/d3d/gl/gl_api.h"
#include "platform/d3d/gl/gl_context.h"
#include "platform/d3d/gl/gl_device.h"
#include "platform/d3d/video.h"

namespace zemb {

GlDirect3DHooks& glDirect3DHooks() {
    // A function-local static, so the hooks exist before any caller reads them.
    static GlDirect3DHooks hooks;
    return hooks;
}

namespace {

AdapterRenderer probe(GlContext& context) {
    AdapterRenderer result;
    // Without a current context no GL query can run, so the default-constructed result goes back.
    if (!context.makeCurrent()) return result;
    result.renderer = context.renderer();
    result.version = context.version();
    result.hardware = !context.isSoftwareRenderer();
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &result.maxTextureSize);
    result.maxSamples = glMaxSamples();
    // Releases the context so that the probe does not leave it current on the calling thread.
    context.releaseCurrent();
    return result;
}

AdapterRenderer probeAdapter() {
    std::shared_ptr<GlContext> context = glContextSource().createForProbe();
    // Without a probe context, the default AdapterRenderer values describe the adapter.
    return context ? probe(*context) : AdapterRenderer{};
}

bool adapterHasHardwareTnL() {
    // A hook value, when set, takes the place of the probed renderer's answer.
    if (glDirect3DHooks().hardwareTnL) return *glDirect3DHooks().hardwareTnL;
    return adapterRenderer().hardware;
}

bool supportedBackBuffer(D3DFORMAT format) {
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_R5G6B5 ||
           format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5;
}

bool supportedDepthStencil(D3DFORMAT format) {
    return format == D3DFMT_D24S8 || format == D3DFMT_D24X8 || format == D3DFMT_D16 || format == D3DFMT_D32 ||
           format == D3DFMT_D15S1 || format == D3DFMT_D16_LOCKABLE;
}

}  // namespace

const AdapterRenderer& adapterRenderer() {
    static std::once_flag once;
    static AdapterRenderer renderer;
    // call_once makes concurrent first callers wait for one probe; later calls return the stored
    // result.
    std::call_once(once, [] { renderer = probeAdapter(); });
    return renderer;
}

const std::vector<D3DDISPLAYMODE>& GlDirect3D::modes() {
    // Modes are read on first use and kept for the lifetime of this object.
    if (!modesRead_) {
        modes_ = adapterDisplayModes();
        modesRead_ = true;
    }
    return modes_;
}

UINT GlDirect3D::GetAdapterModeCount(UINT adapter) {
    // Only the default adapter exists; any other adapter reports zero modes.
    return adapter == D3DADAPTER_DEFAULT ? UINT(modes().size()) : 0;
}

HRESULT GlDirect3D::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) {
    if (adapter != D3DADAPTER_DEFAULT || !out || mode >= modes().size()) return D3DERR_INVALIDCALL;
    *out = modes()[mode];
    return D3D_OK;
}

HRESULT GlDirect3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) {
    if (adapter != D3DADAPTER_DEFAULT || !out) return D3DERR_INVALIDCALL;
    *out = adapterDesktopMode();
    return D3D_OK;
}

HRESULT GlDirect3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) {
    if (adapter != D3DADAPTER_DEFAULT || !caps) return D3DERR_INVALIDCALL;
    // Caps exist only for the HAL type, as refusal() also requires.
    if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    *caps = adapterDeviceCaps();
    return D3D_OK;
}

namespace {

// Why an attempt cannot go ahead, or null when it can.
const char* refusal(UINT adapter, D3DDEVTYPE type, DWORD behaviourFlags, const D3DPRESENT_PARAMETERS& params,
                    HRESULT* code) {
    *code = D3DERR_INVALIDCALL;
    if (adapter != D3DADAPTER_DEFAULT) return "no such adapter";
    if (type != D3DDEVTYPE_HAL) {
        *code = D3DERR_NOTAVAILABLE;
        return "only the HAL device type exists";
    }
    // Hardware or mixed vertex processing needs hardware transform and lighting, as probed or as
    // the hook says; software vertex processing passes this check.
    if ((behaviourFlags & (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING)) &&
        !adapterHasHardwareTnL())
        return "no hardware vertex processing on this adapter";
    if (!supportedBackBuffer(params.BackBufferFormat) ||
        (params.EnableAutoDepthStencil && !supportedDepthStencil(params.AutoDepthStencilFormat)))
        return "unsupported back buffer or depth format";
    return nullptr;
}

GlDeviceSettings settingsFrom(const D3DPRESENT_PARAMETERS& params) {
    GlDeviceSettings settings;
    // A zero width or height keeps the settings' own default size.
    if (params.BackBufferWidth) settings.backBufferWidth = params.BackBufferWidth;
    if (params.BackBufferHeight) settings.backBufferHeight = params.BackBufferHeight;
    settings.backBufferFormat = params.BackBufferFormat;
    if (params.EnableAutoDepthStencil) settings.depthStencilFormat = params.AutoDepthStencilFormat;
    // Windowed devices present immediately; only full screen uses the requested interval.
    settings.presentationInterval =
        params.Windowed ? D3DPRESENT_INTERVAL_IMMEDIATE : params.FullScreen_PresentationInterval;
    settings.multiSamples = params.MultiSampleType;
    return settings;
}

// A window's display shape, and for a back buffer of 0 x 0 its native size:
// the pixels of the window's area the frames fill (headless: the display
// shape itself; without one, the default size).
void takeWindowShape(DeviceWindow& window, GlContext& context, const D3DPRESENT_PARAMETERS& params,
                     GlDeviceSettings& settings) {
    int shapeWidth = 0, shapeHeight = 0;
    window.displayShape(&shapeWidth, &shapeHeight);
    if (shapeWidth > 0 && shapeHeight > 0) {
        settings.displayWidth = UINT(shapeWidth);
        settings.displayHeight = UINT(shapeHeight);
    }
    // An explicit back buffer size is kept; only a 0 x 0 request takes its size from the window.
    if (params.BackBufferWidth != 0 || params.BackBufferHeight != 0) return;
    int drawableWidth = 0, drawableHeight = 0;
    context.drawableSize(&drawableWidth, &drawableHeight);
    FitRect area{0, 0, shapeWidth, shapeHeight};
    // With a display shape, the back buffer is the part of the drawable that fitRect gives for
    // that shape; without one, it is the whole drawable; with no drawable size, it is the shape
    // itself.
    if (drawableWidth > 0 && drawableHeight > 0)
        area = shapeWidth > 0 && shapeHeight > 0 ? fitRect(shapeWidth, shapeHeight, drawableWidth, drawableHeight)
                                                 : FitRect{0, 0, drawableWidth, drawableHeight};
    // A zero area (no shape and no drawable size) leaves the default back buffer size.
    if (area.width > 0 && area.height > 0) {
        settings.backBufferWidth = UINT(area.width);
        settings.backBufferHeight = UINT(area.height);
    }
}

// The GL context a window shows frames with: the one attached to a window on a
// display, or for a window of a headless run a headless one, attached on first use.
std::shared_ptr<GlContext> windowContext(DeviceWindow& window, std::string* error) {
    // A surface that is a GlContext is reused; any other kind of surface, or none, falls through.
    if (auto context = std::dynamic_pointer_cast<GlContext>(window.deviceSurface())) return context;
    if (window.onDisplay()) {
        *error = "no GL context for the window";
        return nullptr;
    }
    std::shared_ptr<GlContext> context = glContextSource().createHeadless(error);
    // Attaching keeps the headless context on the window, so later devices on that window find the
    // same one.
    if (context) window.attachSurface(context);
    return context;
}

}  // namespace

HRESULT GlDirect3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                                 D3DPRESENT_PARAMETERS* params, RenderDevice** device) {
    if (!device || !params) return D3DERR_INVALIDCALL;
    *device = nullptr;
    // Each attempt is recorded before any check, refused ones included.
    attempts_.push_back({behaviourFlags, *params});
    HRESULT code = D3D_OK;
    // A failing hook result is returned as it stands, before the real checks run.
    if (auto& hook = glDirect3DHooks().createDevice; hook && FAILED(code = hook(attempts_.back()))) {
        lastError_ = "refused by the test hook";
        return code;
    }
    if (const char* why = refusal(adapter, type, behaviourFlags, *params, &code)) {
        lastError_ = why;
        return code;
    }
    // The device window (or else the focus window) gives the context; no window: headless.
    HWND window = params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
    // The HWND is taken to point at a DeviceWindow, as the window layer arranges.
    std::shared_ptr<GlContext> context =
        window ? windowContext(*static_cast<DeviceWindow*>(window), &lastError_) : glContextSource().createHeadless(&lastError_);
    if (!context) return D3DERR_NOTAVAILABLE;
    GlDeviceSettings settings = settingsFrom(*params);
    // Must come after settingsFrom, because it overrides the size and display shape set there.
    if (window) takeWindowShape(*static_cast<DeviceWindow*>(window), *context, *params, settings);
    std::unique_ptr<GlDevice> made = GlDevice::create(std::move(context), settings, &lastError_);
    if (!made) return D3DERR_NOTAVAILABLE;
    made->setDeletedByRelease();
    *device = made.release();
    // A success clears any message left by an earlier refusal.
    lastError_.clear();
    return D3D_OK;
}

ULONG GlDirect3D::Release() {
    // Release ends the object at once, with no reference count; the pointer must not be used after
    // it returns 0.
    delete this;
    return 0;
}

D3DCAPS8 adapterDeviceCaps() { return glDeviceCaps(adapterHasHardwareTnL(), adapterRenderer().maxTextureSize); }

// Offscreen devices run on a new headless context sized by the settings, with no window or display
// shape.
std::unique_ptr<RenderDevice> createOffscreenDevice(const OffscreenDeviceSettings& settings, std::string* error) {
    GlDeviceSettings gl;
    gl.backBufferWidth = settings.width;
    gl.backBufferHeight = settings.height;
    gl.depthStencilFormat = settings.depthStencilFormat;
    gl.multiSamples = settings.multiSamples;
    return GlDevice::createHeadless(error, gl);
}

std::unique_ptr<GlDevice> GlDevice::createHeadless(std::string* error, const GlDeviceSettings& settings) {
    std::shared_ptr<GlContext> context = glContextSource().createHeadless(error);
    if (!context) return nullptr;
    return create(std::move(context), settings, error);
}

IDirect3D8* Direct3DCreate8(UINT sdkVersion) {
    // A version other than D3D_SDK_VERSION, or the failure hook, yields null.
    if (sdkVersion != D3D_SDK_VERSION || glDirect3DHooks().failDirect3DCreate) return nullptr;
    return new GlDirect3D();
}

}  // namespace zemb
