#include "platform/window/x11_destroy_watch.h"

#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace zemb::win {

namespace {

struct Watched {
    SDL_Window* sdl = nullptr;
    Uint32 sdlId = 0;
    unsigned long xWindow = 0;
    bool lost = false;      // the server no longer knows it
    bool reported = false;  // takeExternallyDestroyedWindow has handed it out
    // X windows SDL made for this window before the current one: SDL replaces
    // a window's X window when it changes the window's kind (no window manager
    // needed), and the old one's destruction and errors are no loss.
    std::vector<unsigned long> replaced;
};

std::mutex gMutex;
std::vector<Watched> gWatched;
#if defined(SDL_VIDEO_DRIVER_X11)
XErrorHandler gPrevious = nullptr;
bool gInstalled = false;

// Called by Xlib (on whichever thread made the failing request). Only an
// error that says the window does not exist marks it lost; any other error
// about a watched window (a focus or stacking request the server refuses
// without a window manager, say) is kept quiet and changes nothing.
int onXError(Display* display, XErrorEvent* event) {
    {
        std::lock_guard lock(gMutex);
        for (Watched& w : gWatched) {
            const bool replaced =
                std::find(w.replaced.begin(), w.replaced.end(), event->resourceid) != w.replaced.end();
            if (w.xWindow != event->resourceid && !replaced) continue;
            if (!replaced && (event->error_code == BadWindow || event->error_code == BadDrawable)) w.lost = true;
            return 0;  // about a watched window: not worth a dump
        }
    }
    return gPrevious ? gPrevious(display, event) : 0;
}

// The X window that stands for `window` now; 0 when SDL cannot tell.
unsigned long currentXWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

// A DestroyNotify for `xWindow`: the watched window is lost, unless SDL has
// put another X window in its place (then that one is watched instead).
void noteDestroyed(unsigned long xWindow) {
    SDL_Window* sdl = nullptr;
    {
        std::lock_guard lock(gMutex);
        for (const Watched& w : gWatched)
            if (w.xWindow == xWindow && w.sdl) sdl = w.sdl;
    }
    const unsigned long current = sdl ? currentXWindow(sdl) : 0;
    std::lock_guard lock(gMutex);
    for (Watched& w : gWatched) {
        if (w.xWindow != xWindow) continue;
        if (current && current != xWindow && w.sdl == sdl) {
            w.replaced.push_back(xWindow);
            w.xWindow = current;
        } else {
            w.lost = true;
        }
    }
}
#endif

}  // namespace

void watchForExternalDestroy(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    std::lock_guard lock(gMutex);
    if (!gInstalled) {
        gInstalled = true;
        gPrevious = XSetErrorHandler(onXError);
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    Watched watched;
    watched.sdl = window;
    watched.sdlId = SDL_GetWindowID(window);
    watched.xWindow = static_cast<unsigned long>(info.info.x11.window);
    gWatched.push_back(std::move(watched));
#else
    (void)window;
#endif
}

void unwatchExternalDestroy(SDL_Window* window) {
    std::lock_guard lock(gMutex);
    // A lost window stays listed: destroying it ourselves draws one more error about it.
    gWatched.erase(std::remove_if(gWatched.begin(), gWatched.end(),
                                  [window](const Watched& w) { return w.sdl == window && !w.lost; }),
                   gWatched.end());
    for (Watched& w : gWatched)
        if (w.sdl == window) w.sdl = nullptr;
}

Uint32 takeExternallyDestroyedWindow() {
    std::lock_guard lock(gMutex);
    for (Watched& w : gWatched) {
        if (!w.lost || w.reported || !w.sdl) continue;
        w.reported = true;
        return w.sdlId;
    }
    return 0;
}

void noteSystemEvent(const SDL_SysWMmsg* message) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!message || message->subsystem != SDL_SYSWM_X11) return;
    const XEvent& event = message->msg.x11.event;
    if (event.type == DestroyNotify) noteDestroyed(event.xdestroywindow.window);
#else
    (void)message;
#endif
}

}  // namespace zemb::win
