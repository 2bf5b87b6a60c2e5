/*
 * Keeps one process-wide table of window records behind gTableMutex; records are appended and
 * never removed, so a found pointer stays valid. createWindow fills a record from the options,
 * makes the SDL window unless headless, and adds it to the table. The other calls find the record
 * by handle with a linear scan and refuse destroyed windows. Titles set off the main thread are
 * marked pending and applied by applyPendingTitles. presentCanvas keeps a copy of each canvas,
 * then shows it through the device's surface or an SDL surface blit.
 */
#include "platform/window/window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/d3d/video.h"
#include "platform/sdl/sdl_gl.h"
#include "platform/window/message_loop.h"
#include "platform/window/system.h"
#include "platform/window/window_registry.h"
#include "platform/window/x11_destroy_watch.h"

namespace zemb::win {

namespace {

std::mutex gTableMutex;
std::vector<std::unique_ptr<Window>> gWindows;
std::string gLastError;

SDL_Surface* iconSurface(const std::uint32_t* argb) {
    // The surface only borrows the pixels, four bytes per pixel per row, so `argb` must stay alive
    // until SDL_SetWindowIcon returns.
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(argb), Canvas::kIconSize,
                                              Canvas::kIconSize, 32, Canvas::kIconSize * 4,
                                              SDL_PIXELFORMAT_ARGB8888);
}

bool createSdlWindow(Window& w, const WindowOptions& o) {
    // Keeps a fullscreen window from being minimised when it loses focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    Uint32 flags = o.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    if (o.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.openGl) {
        flags |= SDL_WINDOW_OPENGL;
        prepareSdlGlAttributes();
    }
    // kCentered maps to SDL's centred position; any other value is used as given.
    const int x = o.x == kCentered ? int(SDL_WINDOWPOS_CENTERED) : o.x;
    const int y = o.y == kCentered ? int(SDL_WINDOWPOS_CENTERED) : o.y;
    // Sizes below 1 become 1, so a width of 0 opens a window 1 pixel wide.
    w.sdl = SDL_CreateWindow(o.title ? o.title : "", x, y, std::max(1, o.width), std::max(1, o.height), flags);
    if (!w.sdl) {
        gLastError = std::string("SDL could not create the window: ") + SDL_GetError();
        return false;
    }
    // The id lets findWindowBySdlId map SDL events back to this record.
    w.sdlId = SDL_GetWindowID(w.sdl);
    watchForExternalDestroy(w.sdl);
    if (o.icon) {
        if (SDL_Surface* icon = iconSurface(o.icon)) {
            SDL_SetWindowIcon(w.sdl, icon);
            SDL_FreeSurface(icon);
        }
    }
    // A window the device cannot draw into still opens; CreateDevice then fails for it.
    if (o.openGl) w.surface = createSdlGlContext(w.sdl, &gLastError);
    return true;
}

// Copies the canvas into a window without GL through its SDL surface.
bool blitToSurface(Window& w, const Canvas& canvas) {
    SDL_Surface* target = SDL_GetWindowSurface(w.sdl);
    // An empty canvas, or a window without a surface, shows nothing.
    if (!target || canvas.width() <= 0 || canvas.height() <= 0) return false;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(canvas.pixels()),
                                                             canvas.width(), canvas.height(), 32, canvas.width() * 4,
                                                             SDL_PIXELFORMAT_ARGB8888);
    if (!source) return false;
    // With no blending, the ARGB pixels are copied as they are, so alpha 0 does not make them
    // vanish.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    // Cleared to black first; a canvas of another size then goes through SDL_BlitScaled.
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    const bool sameSize = canvas.width() == target->w && canvas.height() == target->h;
    const int result = sameSize ? SDL_BlitSurface(source, nullptr, target, nullptr)
                                : SDL_BlitScaled(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
    return result == 0 && SDL_UpdateWindowSurface(w.sdl) == 0;
}

}  // namespace

// ---- the table ----------------------------------------------------------------------

Window* findWindow(HWND handle) {
    // A null handle returns at once, without taking the lock.
    if (!handle) return nullptr;
    std::lock_guard lock(gTableMutex);
    for (auto& w : gWindows)
        if (w->handle() == handle) return w.get();
    return nullptr;
}

Window* findWindowBySdlId(std::uint32_t id) {
    std::lock_guard lock(gTableMutex);
    for (auto& w : gWindows)
        if (w->sdl && w->sdlId == id && !w->destroyed) return w.get();
    return nullptr;
}

Window* addWindow(std::unique_ptr<Window> window) {
    std::lock_guard lock(gTableMutex);
    gWindows.push_back(std::move(window));
    // The vector may reallocate, but only the unique_ptrs move, so the returned record pointer
    // stays valid.
    return gWindows.back().get();
}

void applyPendingTitles() {
    // Pointers are copied under the table lock, which is released before each window's mutex is
    // taken, so the two locks are never held together.
    std::vector<Window*> windows;
    {
        std::lock_guard lock(gTableMutex);
        for (auto& w : gWindows) windows.push_back(w.get());
    }
    for (Window* w : windows) {
        std::string title;
        {
            std::lock_guard lock(w->mutex);
            if (!w->titlePending) continue;
            w->titlePending = false;
            title = w->title;
        }
        // SDL is called outside the window's lock, with a copy of the title.
        if (w->sdl && !w->destroyed) SDL_SetWindowTitle(w->sdl, title.c_str());
    }
}

std::shared_ptr<WindowSurface> Window::deviceSurface() {
    std::lock_guard lock(mutex);
    // Returns a copy, which keeps the surface alive for the caller.
    return surface;
}

void Window::attachSurface(std::shared_ptr<WindowSurface> attached) {
    std::lock_guard lock(mutex);
    surface = std::move(attached);
}

// ---- window operations ----------------------------------------------------------------

HWND createWindow(const WindowOptions& options) {
    // The first window's thread becomes the main thread.
    claimMainThread();
    gLastError.clear();
    auto w = std::make_unique<Window>();
    w->initialTitle = options.title ? options.title : "";
    w->title = w->initialTitle;
    w->proc = options.windowProc;
    w->openGl = options.openGl;
    // The display shape is kept only when both sides are positive; otherwise it stays 0 x 0.
    if (options.displayWidth > 0 && options.displayHeight > 0) {
        w->displayWidth = options.displayWidth;
        w->displayHeight = options.displayHeight;
    }
    w->fullscreen = options.fullscreen;
    w->visible = options.visible;
    if (options.fullscreen) {
        // Fullscreen takes the display's size and ignores the requested width and height.
        w->width = GetSystemMetrics(SM_CXSCREEN);
        w->height = GetSystemMetrics(SM_CYSCREEN);
    } else {
        w->width = std::max(1, options.width);
        w->height = std::max(1, options.height);
    }
    // Headless windows get no SDL window, but the record is still added and gets a handle.
    if (!windowsAreHeadless() && !createSdlWindow(*w, options)) return nullptr;
    Window* window = addWindow(std::move(w));
    if (window->visible) queuePaint(*window);
    return window->handle();
}

const std::string& lastWindowError() { return gLastError; }

BOOL IsWindow(HWND handle) {
    Window* w = findWindow(handle);
    return w && !w->destroyed;
}

BOOL DestroyWindow(HWND handle) {
    Window* w = findWindow(handle);
    // The exchange makes only the first call go on, so WM_DESTROY is delivered once and a second
    // call returns FALSE.
    if (!w || w->destroyed.exchange(true)) return 0;
    // The procedure runs synchronously with `destroyed` already set, so IsWindow inside it returns
    // FALSE.
    if (w->proc)
        w->proc(handle, WM_DESTROY, 0, 0);
    else
        postMessage({handle, WM_DESTROY, 0, 0});
    if (w->sdl) {
        // A device may still draw into the window's context: keep the native
        // window alive (hidden) while anyone else holds the context.
        std::shared_ptr<WindowSurface> surface = w->deviceSurface();
        // The record's own pointer plus the local copy make 2, so the native window is destroyed
        // then. A third holder, such as a device, makes it 3, and the window is only hidden and
        // keeps its SDL window.
        if (surface && surface.use_count() > 2) {
            SDL_HideWindow(w->sdl);
        } else {
            // The local copy and the record's pointer are dropped before SDL_DestroyWindow.
            surface.reset();
            w->attachSurface(nullptr);
            unwatchExternalDestroy(w->sdl);
            SDL_DestroyWindow(w->sdl);
            // Nulling `sdl` makes onDisplay false and stops every later SDL call on this record.
            w->sdl = nullptr;
        }
    }
    return 1;
}

BOOL ShowWindow(HWND handle, int command) {
    Window* w = findWindow(handle);
    if (!w || w->destroyed) return 0;
    const bool wasVisible = w->visible;
    // Any command other than SW_HIDE shows the window, e.g. SW_SHOWNORMAL.
    w->visible = command != SW_HIDE;
    if (w->sdl) w->visible ? SDL_ShowWindow(w->sdl) : SDL_HideWindow(w->sdl);
    // Only a hidden-to-shown change asks for a paint.
    if (w->visible && !wasVisible) InvalidateRect(handle, nullptr, 1);
    return wasVisible;
}

BOOL UpdateWindow(HWND handle) {
    Window* w = findWindow(handle);
    if (!w || w->destroyed) return 0;
    if (!w->needsPaint) return 1;
    // With a procedure, WM_PAINT is delivered at once; without one, it is queued, and queuePaint
    // never queues a second one.
    if (w->proc)
        SendMessageA(handle, WM_PAINT, 0, 0);
    else
        queuePaint(*w);
    return 1;
}

// The rectangle and erase flag are ignored: the whole window is marked.
BOOL InvalidateRect(HWND handle, const RECT*, BOOL) {
    Window* w = findWindow(handle);
    if (!w || w->destroyed) return 0;
    w->needsPaint = true;
    queuePaint(*w);
    return 1;
}

BOOL GetClientRect(HWND handle, RECT* rect) {
    Window* w = findWindow(handle);
    if (!w || w->destroyed || !rect) return 0;
    int width = w->width, height = w->height;
    // With an SDL window its live size wins, so resizing shows up; headless, the stored size is
    // used.
    if (w->sdl) SDL_GetWindowSize(w->sdl, &width, &height);
    *rect = {0, 0, width, height};
    return 1;
}

BOOL SetWindowTextA(HWND handle, const char* text) {
    Window* w = findWindow(handle);
    if (!w || w->destroyed) return 0;
    {
        std::lock_guard lock(w->mutex);
        w->title = text ? text : "";
        // The text is still replaced, so the latest wins: titles "A" then "B" set before the main
        // thread runs are applied once, as "B".
        if (w->titlePending) return 1;  // the main thread has not taken the previous one yet
        w->titlePending = true;
    }
    // On the main thread the title is applied now; from another thread the main thread is woken to
    // do it.
    if (onMainThread())
        applyPendingTitles();
    else
        wakeMainThread();
    return 1;
}

std::string windowTitle(HWND handle) {
    Window* w = findWindow(handle);
    // Destroyed windows are still found, so their last title is still returned.
    if (!w) return {};
    std::lock_guard lock(w->mutex);
    return w->title;
}

BOOL presentCanvas(HWND handle, const Canvas& canvas) {
    Window* w = findWindow(handle);
    if (!w || w->destroyed) return 0;
    {
        std::lock_guard lock(w->mutex);
        // The copy is kept before deciding how to show it, even headless, so lastPresentedCanvas
        // always sees it.
        w->lastCanvas = canvas;
        w->hasCanvas = true;
    }
    if (!w->sdl) return 1;
    // With a device surface the result is that surface's answer, which is FALSE while another
    // thread holds the context.
    if (auto surface = w->deviceSurface()) return surface->presentImage(canvas.pixels(), canvas.width(), canvas.height());
    // Without a device, only the main thread may blit; any other thread gets FALSE.
    return onMainThread() && blitToSurface(*w, canvas);
    return 1;
}

bool lastPresentedCanvas(HWND handle, Canvas* out) {
    Window* w = findWindow(handle);
    // Destroyed windows still answer with their last canvas.
    if (!w || !out) return false;
    std::lock_guard lock(w->mutex);
    if (!w->hasCanvas) return false;
    *out = w->lastCanvas;
    return true;
}

}  // namespace zemb::win
