// GL on SDL windows (platform/sdl internals): the window layer's device
// windows are SDL windows with SDL_WINDOW_OPENGL, and the GL backend draws
// into them with a context made here.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace zemb {

class GlContext;
class WindowSurface;

// A GL 3.3 core context without a window, on EGL's surfaceless platform. Null,
// with a one-line reason in `error`, when EGL has none. Not current on return.
std::unique_ptr<GlContext> createEglHeadlessContext(std::string* error);

// Sets SDL's GL attributes (3.3 core, double-buffered, no depth) for the
// windows created next.
void prepareSdlGlAttributes();
// A GL context drawing into `window`, which was created with SDL_WINDOW_OPENGL
// after prepareSdlGlAttributes(): the surface the GL backend draws the
// window's frames and canvases with. Not current on return. Main thread.
std::shared_ptr<WindowSurface> createSdlGlContext(SDL_Window* window, std::string* error = nullptr);

// Starts SDL's video subsystem once. False when headless or when it fails.
bool ensureSdlVideo();

}  // namespace zemb
