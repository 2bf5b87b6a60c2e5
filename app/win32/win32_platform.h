// The shell platform on Win32: the main window of class "vindraRelIntro"
// with its window procedure, painting through GDI, the set-up dialog of plain
// controls, message boxes and the cursor.
#pragma once

#include "app/shell/shell_platform.h"

namespace zemb {

class Win32Platform final : public ShellPlatform {
public:
    int screenWidth() override;
    int screenHeight() override;
    // Tells the user to install DirectX, and ends the program, when d3d8.dll is missing.
    IDirect3D8* createDirect3D(UINT sdkVersion) override;
    std::unique_ptr<ShellWindow> createWindow(const WindowSpec& spec) override;
    void showMessage(HWND owner, const char* text, const char* caption, UINT type) override;
    void showCursor(bool show) override;
    void moveCursor(int x, int y) override;
    // "D3d8 Zemb setup" from a STATIC, a LISTBOX, two check boxes and "go".
    SetupOutcome showSetupDialog(IDirect3D8& d3d, DisplaySettings& settings, bool windowed) override;
};

}  // namespace zemb
