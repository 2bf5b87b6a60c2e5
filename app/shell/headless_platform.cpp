#include "app/shell/headless_platform.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/d3d/video.h"

namespace zemb {

void printMessageBox(const char* text, const char* caption) {
    std::fprintf(stderr, "zemb: %s: %s\n", caption, text);
}

int HeadlessPlatform::screenWidth() { return static_cast<int>(adapterDesktopMode().Width); }
int HeadlessPlatform::screenHeight() { return static_cast<int>(adapterDesktopMode().Height); }

IDirect3D8* HeadlessPlatform::Direct3DCreate8(UINT sdkVersion) { return zemb::Direct3DCreate8(sdkVersion); }

std::unique_ptr<ShellWindow> HeadlessPlatform::createWindow(const WindowSpec&) { return nullptr; }

void HeadlessPlatform::MessageBoxA(HWND, const char* text, const char* caption, UINT) {
    printMessageBox(text, caption);
}

void HeadlessPlatform::Sleep(unsigned milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace zemb
