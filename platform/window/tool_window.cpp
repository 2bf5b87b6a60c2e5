// zembtool's window on the window layer (SDL).
#include "platform/d3d/video.h"
#include "platform/window/message_loop.h"
#include "platform/window/system.h"
#include "platform/window/window.h"

namespace zemb {

ToolWindow::~ToolWindow() { win::DestroyWindow(window_); }

// Drains every queued message for this window without waiting. It returns false as soon as
// WM_CLOSE or WM_DESTROY comes out, leaving later messages queued. Only WM_KEYDOWN virtual keys
// are appended to `keys`; everything else is dropped.
bool ToolWindow::pumpMessages(std::vector<int>& keys) {
    win::MSG m;
    while (win::PeekMessageA(&m, window_, 0, 0, win::PM_REMOVE)) {
        if (m.message == win::WM_CLOSE || m.message == win::WM_DESTROY) return false;
        if (m.message == win::WM_KEYDOWN) keys.push_back(int(m.wParam));
    }
    return true;
}

void ToolWindow::setTitle(const char* text) { win::SetWindowTextA(window_, text); }

std::unique_ptr<ToolWindow> openToolWindow(const char* title, int width, int height, std::string* error) {
    // Checked first so no record is made when there is no display.
    if (win::windowsAreHeadless()) {
        if (error) *error = "no display to show a window on (DISPLAY is not set)";
        return nullptr;
    }
    win::WindowOptions options;
    options.title = title;
    options.width = width, options.height = height;
    options.resizable = true;
    // GL window, so a device can later draw into it.
    options.openGl = true;
    HWND window = win::createWindow(options);
    if (!window) {
        // createWindow has put the SDL reason into lastWindowError().
        if (error) *error = "no window: " + win::lastWindowError();
        return nullptr;
    }
    return std::make_unique<ToolWindow>(window);
}

}  // namespace zemb
