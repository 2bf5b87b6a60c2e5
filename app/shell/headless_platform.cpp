/*
 * The shell platform with no display: screen size comes from the adapter's desktop mode,
 * createWindow returns null and messages are printed instead of shown.
 */
#include "app/shell/headless_platform.h"

#include <cstdio>

#include "platform/d3d/video.h"

namespace zemb {

void printMessageBox(const char* text, const char* caption) {
    // A caption "y" and text "x" print as "zemb: y: x".
    std::fprintf(stderr, "zemb: %s: %s\n", caption, text);
}

int HeadlessPlatform::screenWidth() { return static_cast<int>(adapterDesktopMode().Width); }
int HeadlessPlatform::screenHeight() { return static_cast<int>(adapterDesktopMode().Height); }

std::unique_ptr<ShellWindow> HeadlessPlatform::createWindow(const WindowSpec&) { return nullptr; }

void HeadlessPlatform::showMessage(HWND, const char* text, const char* caption, UINT) {
    printMessageBox(text, caption);
}

}  // namespace zemb
