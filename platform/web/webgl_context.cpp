// GL on the page's canvas: a WebGL 2 context (OpenGL ES 3.0). The browser
// shows what was drawn when the frame's callback returns, so swapping is a
// no-op, and there is only the one thread to hold the context.
#include <emscripten/html5.h>

#include "platform/d3d/gl/gl_context.h"
#include "platform/web/page.h"

namespace zemb {

namespace {

constexpr const char* kCanvas = "#canvas";

class WebGlContext final : public GlContext {
public:
    explicit WebGlContext(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context) : context_(context) {
        emscripten_webgl_make_context_current(context_);
        readStrings();
    }
    ~WebGlContext() override {
        destroyGlObjects();
        emscripten_webgl_destroy_context(context_);
    }
    bool hasWindow() const override { return true; }
    void drawableSize(int* width, int* height) const override {
        emscripten_get_canvas_element_size(kCanvas, width, height);
    }
    void swapBuffers() override {}
    void setSwapInterval(int) override {}

protected:
    bool bind() override { return emscripten_webgl_make_context_current(context_) == EMSCRIPTEN_RESULT_SUCCESS; }
    void unbind() override {}

private:
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_;
};

std::shared_ptr<GlContext> makeCanvasContext() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = false;
    attributes.depth = false;  // the device draws into its own framebuffer
    attributes.stencil = false;
    attributes.antialias = false;  // the frame is blitted to the canvas, which must be single-sampled
    attributes.preserveDrawingBuffer = false;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) return nullptr;
    return std::make_shared<WebGlContext>(context);
}

// The page's one context, made on first use; null when the browser offers no WebGL 2.
std::shared_ptr<GlContext> canvasGlContext() {
    static std::shared_ptr<GlContext> context = makeCanvasContext();
    return context;
}

}  // namespace

std::shared_ptr<WindowSurface> page::canvasSurface() { return canvasGlContext(); }

namespace {

class WebGlContextSource final : public GlContextSource {
public:
    std::unique_ptr<GlContext> createHeadless(std::string* error) override {
        if (error) *error = "no headless GL in a browser";
        return nullptr;
    }
    // The adapter is the canvas's context.
    std::shared_ptr<GlContext> createForProbe() override { return canvasGlContext(); }
};

}  // namespace

GlContextSource& glContextSource() {
    static WebGlContextSource source;
    return source;
}

}  // namespace zemb
