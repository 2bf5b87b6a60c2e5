// The shell platform in a browser: the main window is the page's canvas,
// painted through the same canvas layer as on the desktop and shown with the
// canvas's WebGL context; messages come from the page's key and click events.
#pragma once

#include "app/shell/shell_platform.h"

namespace zemb {

class PagePlatform final : public ShellPlatform {
public:
    int screenWidth() override;
    int screenHeight() override;
    // One window only: the canvas, sized to the requested width and height.
    std::unique_ptr<ShellWindow> createWindow(const WindowSpec& spec) override;
    // Goes to the browser's console.
    void showMessage(HWND owner, const char* text, const char* caption, UINT type) override;
    // Nothing may block the page's one thread.
    void pause(unsigned) override {}
};

}  // namespace zemb
