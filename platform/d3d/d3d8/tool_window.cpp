// zembtool's window on Win32.
#include <windows.h>

#include "platform/d3d/video.h"

namespace zemb {

namespace {

LRESULT CALLBACK toolWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_CLOSE destroys the window at once. On its next call, pumpMessages sees IsWindow turn
    // false and reports the window closed.
    if (message == WM_CLOSE) {
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// The window may already have been destroyed by a close, so it is destroyed only if it still
// exists.
ToolWindow::~ToolWindow() {
    if (IsWindow(window_)) DestroyWindow(window_);
}

bool ToolWindow::pumpMessages(std::vector<int>& keys) {
    MSG m{};
    // Every pending message for the thread is drained, not just this window's. Key-downs aimed at
    // this window are recorded as virtual-key codes before dispatch.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_KEYDOWN && m.hwnd == window_) keys.push_back(int(m.wParam));
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return IsWindow(window_) != FALSE;
}

void ToolWindow::setTitle(const char* text) { SetWindowTextA(window_, text); }

std::unique_ptr<ToolWindow> openToolWindow(const char* title, int width, int height, std::string* error) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = toolWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = "zembToolWindow";
    // The result is ignored. When the class already exists from an earlier call, the registration
    // fails and the existing class is used.
    RegisterClassA(&windowClass);
    const DWORD style = WS_OVERLAPPEDWINDOW;
    RECT frame{0, 0, width, height};
    // The rectangle grows by the border and caption, so the client area comes out at exactly width
    // x height.
    AdjustWindowRect(&frame, style, FALSE);
    HWND window = CreateWindowExA(0, "zembToolWindow", title, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (!window) {
        if (error) *error = "no window (CreateWindowExA failed with " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    ShowWindow(window, SW_SHOW);
    return std::make_unique<ToolWindow>(window);
}

}  // namespace zemb
