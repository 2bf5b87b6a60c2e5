// The shell platform without a display: the device renders offscreen,
// messages go to stderr, and there are no windows or cursor.
#pragma once

#include "app/shell/shell_platform.h"

namespace zemb {

class HeadlessPlatform final : public ShellPlatform {
public:
    int screenWidth() override;
    int screenHeight() override;
    // There are no windows: null.
    std::unique_ptr<ShellWindow> createWindow(const WindowSpec& spec) override;
    // "zemb: caption: text" on stderr.
    void showMessage(HWND owner, const char* text, const char* caption, UINT type) override;
};

// A message box's text on stderr, the form used whenever no display can show it.
void printMessageBox(const char* text, const char* caption);

}  // namespace zemb
