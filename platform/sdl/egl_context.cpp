// Headless GL: an EGL context without any surface. Rendering goes to
// framebuffer objects only; Mesa's surfaceless platform needs no display.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <mutex>

#include "platform/d3d/gl/gl_context.h"
#include "platform/sdl/sdl_gl.h"

namespace zemb {

namespace {

// One EGL display for the process: EGL displays are not reference counted,
// so it is initialised once and never terminated.
EGLDisplay sharedDisplay(std::string* error) {
    static std::once_flag once;
    static EGLDisplay display = EGL_NO_DISPLAY;
    static std::string failure;
    std::call_once(once, [] {
        EGLDisplay candidates[2] = {
            eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr),
            eglGetDisplay(EGL_DEFAULT_DISPLAY),
        };
        for (EGLDisplay candidate : candidates) {
            if (candidate == EGL_NO_DISPLAY) continue;
            EGLint major = 0, minor = 0;
            if (eglInitialize(candidate, &major, &minor)) {
                display = candidate;
                return;
            }
        }
        failure = "no EGL display could be initialised";
    });
    if (display == EGL_NO_DISPLAY && error) *error = failure;
    return display;
}

class EglContext final : public GlContext {
public:
    EglContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {
        if (bind()) {
            readStrings();
            unbind();
        }
    }
    ~EglContext() override {
        destroyGlObjects();
        eglDestroyContext(display_, context_);
    }
    bool hasWindow() const override { return false; }
    void drawableSize(int* width, int* height) const override { *width = *height = 0; }
    void swapBuffers() override {}
    void setSwapInterval(int) override {}

protected:
    bool bind() override { return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE; }
    void unbind() override { eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }

private:
    EGLDisplay display_;
    EGLContext context_;
};

// A config for the context: none at all where EGL allows that (the surfaceless
// platform lists no configs), else any OpenGL-renderable one.
EGLConfig chooseConfig(EGLDisplay display) {
    EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (eglChooseConfig(display, attributes, &config, 1, &count) && count > 0) return config;
    return nullptr;  // EGL_NO_CONFIG_KHR
}

}  // namespace

std::unique_ptr<GlContext> createEglHeadlessContext(std::string* error) {
    EGLDisplay display = sharedDisplay(error);
    if (display == EGL_NO_DISPLAY) return nullptr;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        if (error) *error = "EGL has no desktop OpenGL";
        return nullptr;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, chooseConfig(display), EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        if (error) *error = "EGL could not create an OpenGL 3.3 core context";
        return nullptr;
    }
    auto result = std::make_unique<EglContext>(display, context);
    if (result->renderer().empty()) {
        if (error) *error = "the EGL context could not be made current";
        return nullptr;
    }
    return result;
}

}  // namespace zemb
