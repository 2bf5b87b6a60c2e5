// How this process shows things: on a display through SDL2, or headless
// (no window; GL through EGL surfaceless on Mesa). Shared by the GL device
// and the window layer. Main thread.
#pragma once

#include <string>

#include <vector>

#include "platform/d3d/d3d8_types.h"

namespace zemb {

enum class VideoBackend {
    Automatic,  // a display when one exists, else headless
    Display,    // SDL2 windows; fails when SDL's video cannot start
    Headless,   // no window at all
};

// Chooses the backend (e.g. from --headless). Takes effect before the first
// window, device or display query; later calls are ignored.
void setVideoBackend(VideoBackend backend);

// True when windows are virtual and GL renders offscreen only. Automatic
// resolves to headless when neither DISPLAY nor WAYLAND_DISPLAY is set, or when
// SDL's video subsystem fails to start.
bool videoIsHeadless();
// Why the display could not be used (empty when it can, or when headless was asked for).
std::string videoUnavailableReason();

// Starts SDL's video subsystem once. False when headless or when it fails.
bool ensureSdlVideo();

// The display modes of the default display, sorted by width, height, format and
// refresh rate. Headless: a fixed list of 32-bit modes at 60 Hz.
std::vector<D3DDISPLAYMODE> adapterDisplayModes();

// The default display's current mode (headless: 640 x 480, 32-bit, 60 Hz).
D3DDISPLAYMODE adapterDesktopMode();

// Bits per pixel of a display format: 32, 24, 16 or 15; 0 for other formats.
int formatBitsPerPixel(D3DFORMAT format);

}  // namespace zemb
