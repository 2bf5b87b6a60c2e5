// The display through SDL2's video subsystem, or headless when there is none.
#include "platform/d3d/video.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <tuple>

#include "platform/sdl/sdl_gl.h"

namespace zemb {

namespace {

std::mutex gVideoMutex;
VideoBackend gRequested = VideoBackend::Automatic;
bool gResolved = false;
bool gHeadless = false;
std::string gReason;

bool displayVariableSet() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// SDL's drivers that show nothing on any screen.
bool realVideoDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0 &&
           SDL_strcmp(driver, "evdev") != 0;
}

// Starts SDL's video on a driver that shows windows. A display variable without
// a server behind it makes SDL fall back to a driver that shows nothing; a
// server that has only just started may not answer at once, so a few tries.
bool startDisplayVideo() {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0) SDL_Delay(300);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            gReason = SDL_GetError();
            continue;
        }
        if (realVideoDriver()) return true;
        gReason = std::string("no display driver answered; SDL chose '") + SDL_GetCurrentVideoDriver() + "'";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return false;
}

// Decides once; starting SDL's video is part of the decision for Automatic.
void resolveLocked() {
    if (gResolved) return;
    gResolved = true;
    if (gRequested == VideoBackend::Headless || (gRequested == VideoBackend::Automatic && !displayVariableSet())) {
        gHeadless = true;
        return;
    }
    if (gRequested == VideoBackend::Automatic) {
        gHeadless = !startDisplayVideo();
        return;
    }
    gHeadless = SDL_InitSubSystem(SDL_INIT_VIDEO) != 0;  // asked for a display: any driver SDL picks
    if (gHeadless) gReason = SDL_GetError();
}

D3DFORMAT formatOf(Uint32 sdlFormat) {
    const int bits = SDL_BITSPERPIXEL(sdlFormat);
    const int bytes = SDL_BYTESPERPIXEL(sdlFormat);
    if (bytes == 4 && (bits == 24 || bits == 32)) return D3DFMT_X8R8G8B8;
    if (bytes == 3 && bits == 24) return D3DFMT_R8G8B8;
    if (bits == 16) return D3DFMT_R5G6B5;
    if (bits == 15) return D3DFMT_X1R5G5B5;
    return D3DFMT_UNKNOWN;
}

D3DDISPLAYMODE modeOf(const SDL_DisplayMode& mode) {
    return {UINT(mode.w), UINT(mode.h), UINT(mode.refresh_rate), formatOf(mode.format)};
}

}  // namespace

void setVideoBackend(VideoBackend backend) {
    std::lock_guard lock(gVideoMutex);
    if (!gResolved) gRequested = backend;
}

bool videoIsHeadless() {
    std::lock_guard lock(gVideoMutex);
    resolveLocked();
    return gHeadless;
}

std::string videoUnavailableReason() {
    std::lock_guard lock(gVideoMutex);
    resolveLocked();
    return gReason;
}

bool ensureSdlVideo() { return !videoIsHeadless(); }

std::vector<D3DDISPLAYMODE> adapterDisplayModes() {
    if (!ensureSdlVideo()) return standardDisplayModes();
    std::vector<D3DDISPLAYMODE> modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) == 0) modes.push_back(modeOf(mode));
    }
    std::sort(modes.begin(), modes.end(), [](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
        return std::tuple(a.Width, a.Height, formatBitsPerPixel(a.Format), a.RefreshRate) <
               std::tuple(b.Width, b.Height, formatBitsPerPixel(b.Format), b.RefreshRate);
    });
    modes.erase(std::unique(modes.begin(), modes.end(),
                            [](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
                                return a.Width == b.Width && a.Height == b.Height && a.Format == b.Format &&
                                       a.RefreshRate == b.RefreshRate;
                            }),
                modes.end());
    return modes;
}

D3DDISPLAYMODE adapterDesktopMode() {
    if (ensureSdlVideo()) {
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) return modeOf(mode);
    }
    return {640, 480, 60, D3DFMT_X8R8G8B8};
}

}  // namespace zemb
