// The shell platform on Win32: the main window of class "vindraRelIntro"
// with its window procedure, painting through GDI, the set-up dialog of plain
// controls, message boxes, cursor and Sleep.
#pragma once

#include "app/shell/shell_platform.h"

namespace zemb {

class Win32Platform final : public ShellPlatform {
public:
    int screenWidth() override;
    int screenHeight() override;
    IDirect3D8* Direct3DCreate8(UINT sdkVersion) override;
    std::unique_ptr<ShellWindow> createWindow(const WindowSpec& spec) override;
    void MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) override;
    void ShowCursor(bool show) override;
    void SetCursorPos(int x, int y) override;
    void Sleep(unsigned milliseconds) override;
    // "D3d8 Zemb setup" from a STATIC, a LISTBOX, two check boxes and "go".
    SetupOutcome showSetupDialog(IDirect3D8& d3d, DisplaySettings& settings, bool windowed) override;
};

}  // namespace zemb
