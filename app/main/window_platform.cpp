/*
 * Implements the shell platform over the window layer: createWindow turns a WindowSpec into window
 * options, shows the window and wraps its handle in LayerWindow. LayerWindow paints into a canvas
 * sized to the client area and presents it on endPaint, and turns each received window message
 * into a WindowMessage before dispatching it. The screen size, message boxes and cursor go
 * straight to the layer's calls.
 */
#include "app/main/window_platform.h"

#include "app/shell/canvas_painter.h"
#include "app/shell/translate_message.h"
#include "platform/window/message_loop.h"
#include "platform/window/system.h"
#include "platform/window/window.h"

namespace zemb {

namespace {

class LayerWindow final : public ShellWindow {
public:
    // painter_ is built on canvas_, which is declared before it and so is constructed first.
    LayerWindow(HWND handle, Rgb background) : handle_(handle), background_(background), painter_(canvas_) {}
    ~LayerWindow() override {
        // The demo keeps its main window to the end; the dialog goes when it is done.
        if (win::IsWindow(handle_)) win::DestroyWindow(handle_);
    }

    HWND handle() override { return handle_; }

    Painter& beginPaint() override {
        RECT client{};
        win::GetClientRect(handle_, &client);
        // Outside what the painting covers, the window shows its class background.
        canvas_.reset(client.right, client.bottom, canvasColour(background_.r, background_.g, background_.b));
        painter_.reset();
        return painter_;
    }
    void endPaint() override { win::presentCanvas(handle_, canvas_); }
    void setTitle(const char* text) override { win::SetWindowTextA(handle_, text); }

    bool getMessage(WindowMessage& message) override {
        win::MSG m;
        const BOOL result = win::GetMessageA(&m, handle_, 0, 0);
        // A result of 0 or -1 ends the message loop; any other result is delivered.
        if (result == 0 || result == -1) return false;
        take(m, message);
        return true;
    }
    bool peekMessage(WindowMessage& message) override {
        win::MSG m;
        // Removes the message if there is one and returns false at once otherwise, so it never
        // waits.
        if (!win::PeekMessageA(&m, handle_, 0, 0, win::PM_REMOVE)) return false;
        take(m, message);
        return true;
    }

private:
    // Our procedures act on the translated message; the window layer does the
    // default handling (a closed window is destroyed, a painted one marked).
    void take(const win::MSG& m, WindowMessage& message) {
        translateMessage(m, message);
        if (m.message != win::WM_DESTROY) win::DispatchMessageA(&m);
    }

    HWND handle_;
    Rgb background_;
    Canvas canvas_;
    CanvasPainter painter_;
};

}  // namespace

int WindowPlatform::screenWidth() { return win::GetSystemMetrics(win::SM_CXSCREEN); }
int WindowPlatform::screenHeight() { return win::GetSystemMetrics(win::SM_CYSCREEN); }

std::unique_ptr<ShellWindow> WindowPlatform::createWindow(const WindowSpec& spec) {
    win::WindowOptions options;
    options.title = spec.title;
    options.x = spec.x;
    options.y = spec.y;
    options.width = spec.width;
    options.height = spec.height;
    options.fullscreen = spec.fullscreen;
    options.topmost = spec.topMost;
    options.openGl = spec.deviceWindow;
    options.displayWidth = spec.displayWidth;
    options.displayHeight = spec.displayHeight;
    // The icon pointer is null when the spec has no icon.
    options.icon = spec.icon ? spec.icon->pixels.data() : nullptr;
    HWND handle = win::createWindow(options);
    // A window that cannot be created gives a null result.
    if (!handle) return nullptr;
    win::ShowWindow(handle, win::SW_SHOW);
    return std::make_unique<LayerWindow>(handle, spec.background);
}

void WindowPlatform::showMessage(HWND owner, const char* text, const char* caption, UINT type) {
    win::MessageBoxA(owner, text, caption, type);
}

void WindowPlatform::showCursor(bool show) { win::ShowCursor(show ? 1 : 0); }

void WindowPlatform::moveCursor(int x, int y) { win::SetCursorPos(x, y); }

}  // namespace zemb
