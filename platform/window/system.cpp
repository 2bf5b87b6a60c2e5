/*
 * Reports the display's metrics and modes, and runs the cursor and message boxes over SDL; each
 * SDL call is skipped when windows are headless. ShowCursor keeps a process-wide atomic counter.
 * MessageBoxA falls back to stderr when headless or when SDL fails.
 */
#include "platform/window/system.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdio>

#include "platform/d3d/video.h"
#include "platform/window/window_registry.h"

namespace zemb::win {

namespace {
std::atomic<int> gCursorCounter{0};
}

bool windowsAreHeadless() { return videoIsHeadless(); }
std::string displayUnavailableReason() { return videoUnavailableReason(); }

int GetSystemMetrics(int index) {
    const D3DDISPLAYMODE mode = adapterDesktopMode();
    if (index == SM_CXSCREEN) return int(mode.Width);
    if (index == SM_CYSCREEN) return int(mode.Height);
    return 0;
}

std::vector<DisplayMode> displayModes() {
    std::vector<DisplayMode> modes;
    for (const D3DDISPLAYMODE& m : adapterDisplayModes())
        modes.push_back({int(m.Width), int(m.Height), formatBitsPerPixel(m.Format)});
    return modes;
}

int ShowCursor(BOOL show) {
    // Pre-increment yields the new value: from 0, ShowCursor(FALSE) gives -1 and hides the cursor,
    // then ShowCursor(TRUE) gives 0 and shows it again.
    const int counter = show ? ++gCursorCounter : --gCursorCounter;
    if (!windowsAreHeadless()) SDL_ShowCursor(counter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return counter;
}

BOOL SetCursorPos(int x, int y) {
    // Headless there is no cursor to move, so it reports success.
    if (windowsAreHeadless()) return 1;
    return SDL_WarpMouseGlobal(x, y) == 0 ? 1 : 0;
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    text = text ? text : "";
    caption = caption ? caption : "";
    if (!windowsAreHeadless()) {
        Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
        // The icon sits in bits 4 to 7 of `type`: MB_OK | MB_ICONWARNING is 0x30, giving a warning
        // box. Any other value keeps the information style.
        if ((type & 0xF0) == MB_ICONERROR) flags = SDL_MESSAGEBOX_ERROR;
        if ((type & 0xF0) == MB_ICONWARNING) flags = SDL_MESSAGEBOX_WARNING;
        Window* parent = findWindow(owner);
        // A destroyed or unknown owner leaves the box without a parent.
        SDL_Window* sdlParent = parent && !parent->destroyed ? parent->sdl : nullptr;
        if (SDL_ShowSimpleMessageBox(flags, caption, text, sdlParent) == 0) return IDOK;
    }
    // Reached headless and also when SDL could not show the box.
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return IDOK;
}

}  // namespace zemb::win
