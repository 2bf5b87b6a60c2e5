// The main thread of the interactive demo: start-up sequence, loading screen,
// device, fixed states, demo thread, then the message loop and the main window
// procedure.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/shell/device_setup.h"
#include "app/shell/display_settings.h"
#include "app/shell/shell_platform.h"

namespace zemb {

struct ShellConfig {
    std::optional<ModeOption> mode;  // given: no set-up dialog
    bool windowed = false;           // a window of the mode's size instead of the whole screen
    GeometryDetail detail = GeometryDetail::FromAdapter;
    BackBufferRequest backBuffer;  // --render-size and --msaa
    // Keys the demo's own (Escape, space) leave alone, for the preview; empty: ignored.
    std::function<void(int key)> otherKey;
};

// Pause after every retrieved message, before it is dispatched.
constexpr unsigned kMessagePauseMs = 10;

class Shell {
public:
    // `startDemoThread` starts the demo thread (DemoDriver) once everything is set up.
    Shell(ShellPlatform& platform, ShellConfig config, std::function<void()> startDemoThread);

    // Start-up sequence, then the message loop. Ends the process on Escape, on a
    // closed window and on failures; returns only if the window stops delivering messages.
    int run();
    // Steps up to and including the start of the demo thread.
    void startUp();
    // Message loop until the window stops delivering messages.
    int messageLoop();
    // The main window procedure.
    void dispatch(const WindowMessage& message);
    // Paints the loading screen into the main window.
    void paintLoadingScreen();

    ShellWindow* mainWindow() { return window_.get(); }

private:
    void chooseMode(IDirect3D8& d3d);
    void createMainWindow();

    ShellPlatform& platform_;
    ShellConfig config_;
    std::function<void()> startDemoThread_;
    std::unique_ptr<ShellWindow> window_;
};

}  // namespace zemb
