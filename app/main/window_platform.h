// The shell platform on a display: windows, messages, cursor and message boxes
// of the window layer, painting through its canvas, devices from the GL backend.
#pragma once

#include "app/shell/shell_platform.h"

namespace zemb {

class WindowPlatform final : public ShellPlatform {
public:
    int screenWidth() override;
    int screenHeight() override;
    std::unique_ptr<ShellWindow> createWindow(const WindowSpec& spec) override;
    void showMessage(HWND owner, const char* text, const char* caption, UINT type) override;
    void showCursor(bool show) override;
    void moveCursor(int x, int y) override;
};

}  // namespace zemb
