// Windows on SDL2, or virtual ones when headless (no display: nothing is
// shown, messages come only from PostMessageA, canvases are kept for tests).
// The HWND of a window can be given to CreateDevice: the device then draws
// into the window's GL context. Call everything on the main thread, except
// SetWindowTextA, PostMessageA and presentCanvas, which any thread may call.
//
// The demo's use, in order:
//   1. setVideoBackend(...) from the options (video_system.h), then
//      createWindow({.fullscreen = true, .openGl = true, ...}) on the main thread;
//   2. paint the loading screen into a Canvas and presentCanvas() it;
//   3. Direct3DCreate8(220)->CreateDevice(..., hwnd, ...) (gl/adapter/gl_direct3d.h): the
//      device is made on this thread, which lets go of the GL context at once;
//   4. the demo thread builds content (no GL needed) while the main thread
//      keeps painting; its first Clear takes the context for good, after which
//      presentCanvas returns FALSE and the frames show instead;
//   5. the main thread loops on GetMessageA/DispatchMessageA (message_loop.h);
//      the demo thread sets the title with SetWindowTextA, which never waits.
#pragma once

#include <climits>
#include <cstdint>
#include <string>

#include "platform/canvas/canvas.h"
#include "platform/window/messages.h"

namespace zemb::win {

constexpr int kCentered = INT_MIN;  // a window position: centred on the display

struct WindowOptions {
    const char* title = "";
    WNDPROC windowProc;                   // receives DispatchMessageA/SendMessageA; may be empty
    int x = kCentered, y = kCentered;     // top-left corner on the display (windowed)
    int width = 640, height = 480;        // client size (windowed)
    bool fullscreen = false;              // covers the whole display, which keeps its mode
    bool topmost = false;
    bool visible = true;
    bool resizable = false;
    bool openGl = false;                  // a device will draw into it (the main window)
    // The display mode the window stands for: a device's frames fill the
    // window's largest centred area of this shape, stretched to it, as a
    // monitor stretches a mode over its screen. 0 x 0: the frames' own shape.
    int displayWidth = 0, displayHeight = 0;
    const std::uint32_t* icon = nullptr;  // 32 x 32 pixels 0xAARRGGBB, or null
};

// Creates a window; a WM_PAINT is queued for it when it is visible. Null on
// failure, with the reason in lastWindowError().
HWND createWindow(const WindowOptions& options);
const std::string& lastWindowError();

// Sends WM_DESTROY to the window procedure (or queues it when there is none),
// then takes the window off the screen. FALSE for an unknown or destroyed window.
BOOL DestroyWindow(HWND window);
// TRUE when `window` exists and is not destroyed.
BOOL IsWindow(HWND window);
// SW_HIDE hides, any other command shows. Returns whether it was visible.
BOOL ShowWindow(HWND window, int command);
// Sends WM_PAINT now if the window needs painting (queues it when there is no procedure).
BOOL UpdateWindow(HWND window);
// Marks the window for painting and queues one WM_PAINT (never more than one).
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
// The client area: (0, 0, width, height).
BOOL GetClientRect(HWND window, RECT* rect);

// Sets the title. Any thread; never waits: another thread's request is carried
// out by the main thread's next GetMessageA/PeekMessageA.
BOOL SetWindowTextA(HWND window, const char* text);
// The title last set (also when it is still waiting for the main thread).
std::string windowTitle(HWND window);

// Shows `canvas` over the whole client area, scaled to fit with its aspect
// kept. A window with a device shows it only while no other thread holds the
// GL context (returns FALSE then): before the demo thread draws, the loading
// screen paints over the device's display.
BOOL presentCanvas(HWND window, const Canvas& canvas);
// A copy of the canvas last presented in `window` (tests); false if none.
bool lastPresentedCanvas(HWND window, Canvas* out);

}  // namespace zemb::win
