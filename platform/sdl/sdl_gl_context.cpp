// GL on an SDL window: the window layer's main window is created with
// SDL_WINDOW_OPENGL and this context draws into it.
#include <SDL2/SDL.h>

#include "platform/d3d/gl/gl_context.h"
#include "platform/sdl/sdl_gl.h"

namespace zemb {

namespace {

class SdlGlContext final : public GlContext {
public:
    // `ownsWindow`: the context was made on a hidden window of its own, which goes with it.
    SdlGlContext(SDL_Window* window, SDL_GLContext context, bool ownsWindow = false)
        : window_(window), context_(context), ownsWindow_(ownsWindow) {
        // SDL_GL_CreateContext left it current on this thread.
        readStrings();
        unbind();
    }
    ~SdlGlContext() override {
        destroyGlObjects();
        SDL_GL_DeleteContext(context_);
        if (ownsWindow_) SDL_DestroyWindow(window_);
    }
    bool hasWindow() const override { return true; }
    void drawableSize(int* width, int* height) const override { SDL_GL_GetDrawableSize(window_, width, height); }
    void swapBuffers() override { SDL_GL_SwapWindow(window_); }
    void setSwapInterval(int interval) override { SDL_GL_SetSwapInterval(interval); }

protected:
    bool bind() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }
    void unbind() override { SDL_GL_MakeCurrent(window_, nullptr); }

private:
    SDL_Window* window_;
    SDL_GLContext context_;
    bool ownsWindow_;
};

}  // namespace

void prepareSdlGlAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

std::shared_ptr<WindowSurface> createSdlGlContext(SDL_Window* window, std::string* error) {
    if (!window) {
        if (error) *error = "no window";
        return nullptr;
    }
    prepareSdlGlAttributes();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        if (error) *error = std::string("no OpenGL 3.3 core context for the window: ") + SDL_GetError();
        return nullptr;
    }
    return std::make_shared<SdlGlContext>(window, context);
}

namespace {

// Headless GL first; on a display whose driver offers no EGL, a hidden window's context.
std::shared_ptr<GlContext> createProbeContext() {
    if (auto context = createEglHeadlessContext(nullptr)) return context;
    if (!ensureSdlVideo()) return nullptr;
    prepareSdlGlAttributes();
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return nullptr;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return std::make_shared<SdlGlContext>(window, context, true);
}

class SdlGlContextSource final : public GlContextSource {
public:
    std::unique_ptr<GlContext> createHeadless(std::string* error) override { return createEglHeadlessContext(error); }
    std::shared_ptr<GlContext> createForProbe() override { return createProbeContext(); }
};

}  // namespace

GlContextSource& glContextSource() {
    static SdlGlContextSource source;
    return source;
}

}  // namespace zemb
