// What the demo shell needs of the window system and the renderer, in the
// shape of the calls it makes. Each program's entry point gives its
// platform's one (app/main: our window layer; app/win32: Win32; app/web: the
// page); tests a fake that records the calls. Capture and --headless need no
// shell: they set up an offscreen device (device_setup.h).
#pragma once

#include <memory>

#include "app/shell/painter.h"
#include "app/shell/window_message.h"
#include "platform/d3d/render_device.h"

namespace zemb {

// A window with a 2D painting surface: the set-up dialog, or the main window.
class ShellWindow {
public:
    virtual ~ShellWindow() = default;
    // The handle handed to the device set-up and message boxes.
    virtual HWND handle() = 0;
    // The painter of the window's 2D surface; what it draws shows after endPaint().
    virtual Painter& beginPaint() = 0;
    virtual void endPaint() = 0;
    // Waits for the next message of this window; false when none can come any more.
    virtual bool getMessage(WindowMessage& message) = 0;
    // Takes a message without waiting; false when there is none.
    virtual bool peekMessage(WindowMessage& message) = 0;
    // Sets the title. Any thread; never waits for the thread that owns the window.
    virtual void setTitle(const char* text) = 0;
};

struct WindowSpec {
    const char* title = "";
    int x = 0, y = 0;           // screen position (ignored when fullscreen)
    int width = 0, height = 0;  // client size (ignored when fullscreen)
    bool fullscreen = false;    // covers the whole screen
    bool topMost = false;
    bool deviceWindow = false;  // the device will draw into it (the main window)
    // The display mode the window shows the device's picture in: the picture
    // fills the window's largest centred area of this shape (0 x 0: its own shape).
    int displayWidth = 0, displayHeight = 0;
    const Icon* icon = nullptr;
    Rgb background{};
};

struct DisplaySettings;

enum class SetupOutcome {
    Chosen,  // "go" with an entry selected: `settings` is filled
    Quit,    // Escape or the window closed
    Failed,  // the window could not be opened
};

class ShellPlatform {
public:
    virtual ~ShellPlatform() = default;
    // The screen's size in pixels.
    virtual int screenWidth() = 0;
    virtual int screenHeight() = 0;
    // The adapter object, or null when there is no renderer. By default the
    // video backend's, for devices of SDK version `sdkVersion`.
    virtual IDirect3D8* createDirect3D(UINT sdkVersion);
    // Creates and shows a window.
    virtual std::unique_ptr<ShellWindow> createWindow(const WindowSpec& spec) = 0;
    // A message box with an OK button: a real one with a display, stderr without one.
    virtual void showMessage(HWND owner, const char* text, const char* caption, UINT type) = 0;
    // Shows or hides the mouse cursor over our windows; by default there is none to show.
    virtual void showCursor(bool) {}
    // Puts the mouse cursor at screen position (x, y); by default there is none to move.
    virtual void moveCursor(int, int) {}
    // The message loop's pause; by default the calling thread sleeps.
    virtual void pause(unsigned milliseconds);
    // The set-up dialog ("D3d8 Zemb setup"); by default the one drawn with the
    // painter (runSetupDialog), or a platform's own of native controls.
    // `windowed` (--windowed) shows "fullscreen" unticked.
    virtual SetupOutcome showSetupDialog(IDirect3D8& d3d, DisplaySettings& settings, bool windowed);
};

}  // namespace zemb
