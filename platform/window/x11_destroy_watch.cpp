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
};

std::mutex gMutex;
std::vector<Watched> gWatched;
#if defined(SDL_VIDEO_DRIVER_X11)
XErrorHandler gPrevious = nullptr;
bool gInstalled = false;

// Called by Xlib (on whichever thread made the failing request).
int onXError(Display* display, XErrorEvent* event) {
    {
        std::lock_guard lock(gMutex);
        for (Watched& w : gWatched) {
            if (w.xWindow != event->resourceid) continue;
            w.lost = true;
            return 0;  // about a window the server has lost: not worth a dump
        }
    }
    return gPrevious ? gPrevious(display, event) : 0;
}

void markLost(unsigned long xWindow) {
    std::lock_guard lock(gMutex);
    for (Watched& w : gWatched)
        if (w.xWindow == xWindow) w.lost = true;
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
    gWatched.push_back({window, SDL_GetWindowID(window), static_cast<unsigned long>(info.info.x11.window)});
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
    if (event.type == DestroyNotify) markLost(event.xdestroywindow.window);
#else
    (void)message;
#endif
}

}  // namespace zemb::win
