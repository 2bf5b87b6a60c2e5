#include "app/shell/shell.h"

#include "app/shell/app_icon.h"
#include "app/driver/demo_driver.h"
#include "app/shell/device_setup.h"
#include "app/shell/display_settings.h"
#include "app/shell/fixed_render_states.h"
#include "app/shell/loading_screen.h"
#include "app/shell/message_box.h"
#include "app/shell/setup_dialog.h"
#include "app/shell/window_procedure.h"

namespace zemb {

Shell::Shell(ShellPlatform& platform, ShellConfig config, std::function<void()> startDemoThread)
    : platform_(platform), config_(config), startDemoThread_(std::move(startDemoThread)) {}

void Shell::chooseMode(IDirect3D8& d3d) {
    DisplaySettings& settings = displaySettings();
    if (config_.mode) {
        settings.width = config_.mode->width;
        settings.height = config_.mode->height;
        settings.bitsPerPixel = config_.mode->bitsPerPixel;
        settings.fullscreen = 1;
        settings.waitForRetrace = 0;
    } else {
        switch (platform_.showSetupDialog(d3d, settings, config_.windowed)) {
            case SetupOutcome::Chosen: break;
            case SetupOutcome::Quit: exitProcess(0);
            case SetupOutcome::Failed:
                platform_.showMessage(nullptr, "The set-up dialog could not be opened.", "zemb", kMessageBoxOk);
                fatalExit(1);
        }
    }
    if (config_.windowed) settings.fullscreen = 0;
}

void Shell::createMainWindow() {
    const DisplaySettings& settings = displaySettings();
    WindowSpec spec;
    spec.title = kLoadingTitle;
    spec.fullscreen = settings.fullscreen != 0;
    // Full screen: at the screen's size; windowed: at the chosen mode's.
    spec.width = spec.fullscreen ? platform_.screenWidth() : settings.width;
    spec.height = spec.fullscreen ? platform_.screenHeight() : settings.height;
    // The window stands for a monitor showing the chosen mode: the picture
    // fills the window's area of the mode's shape.
    spec.displayWidth = settings.width;
    spec.displayHeight = settings.height;
    spec.icon = &classIcon();
    spec.background = kLoadingBackground;
    spec.deviceWindow = true;
    window_ = platform_.createWindow(spec);
    if (!window_) {
        platform_.showMessage(nullptr, "The main window could not be opened.", "zemb", kMessageBoxOk);
        fatalExit(1);
    }
}

void Shell::startUp() {
    // 1.-2. The class is the window spec's icon and background; then the adapter object.
    IDirect3D8* d3d = platform_.createDirect3D(D3D_SDK_VERSION);
    setDirect3D(d3d);
    if (!d3d) fatalD3dError(platform_);
    // 3.-4.
    chooseMode(*d3d);
    createMainWindow();
    // 5. Full screen the pointer is hidden and parked in the corner; a
    // window leaves it where the user has it.
    const bool fullscreen = displaySettings().fullscreen != 0;
    if (fullscreen) {
        platform_.showCursor(false);
        platform_.moveCursor(0, 0);
        platform_.moveCursor(1, 1);
    }
    // 6. UpdateWindow: the first paint, through the window procedure.
    dispatch(WindowMessage{WindowMessage::Kind::Paint});
    // 7.-9.
    paintLoadingScreen();
    const DisplaySettings& settings = displaySettings();
    if (!setupDevice(platform_, window_->handle(), fullscreen, config_.detail, config_.backBuffer)) {
        // The message has been shown; without a device there is nothing to run.
        fatalExit(1);
    }
    paintLoadingScreen();
    // 10.-11.
    setFixedRenderStates(*renderDevice(), deviceCaps(), settings.width, settings.height);
    paintLoadingScreen();
    // 12.
    setDemoThreadStarted(true);
    startDemoThread_();
}

int Shell::messageLoop() {
    WindowMessage message;
    while (window_->getMessage(message)) {
        platform_.pause(kMessagePauseMs);
        dispatch(message);
    }
    return 0;
}

int Shell::run() {
    startUp();
    return messageLoop();
}

void Shell::dispatch(const WindowMessage& message) {
    const bool loadingDone = timeline().loadingDone.load(std::memory_order_acquire) != 0;
    switch (mainWindowAction(message, loadingDone)) {
        case MainWindowAction::FatalExit: fatalExit(0);
        case MainWindowAction::SkipPart: skipPart(); break;
        case MainWindowAction::PaintLoadingScreen: paintLoadingScreen(); break;
        case MainWindowAction::Default:
            if (message.kind == WindowMessage::Kind::KeyDown && config_.otherKey) config_.otherKey(message.key);
            break;
    }
}

void Shell::paintLoadingScreen() {
    zemb::paintLoadingScreen(window_->beginPaint(), currentLoadingScreenState());
    window_->endPaint();
}

}  // namespace zemb
