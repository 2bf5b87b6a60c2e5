// zembtool's window on the window layer (SDL).
#include "platform/d3d/video.h"
#include "platform/window/message_loop.h"
#include "platform/window/system.h"
#include "platform/window/window.h"

namespace zemb {

namespace {

class LayerToolWindow final : public ToolWindow {
public:
    explicit LayerToolWindow(HWND window) : window_(window) {}
    ~LayerToolWindow() override { win::DestroyWindow(window_); }
    HWND handle() override { return window_; }
    bool pumpMessages(std::vector<int>& keys) override {
        win::MSG m;
        while (win::PeekMessageA(&m, window_, 0, 0, win::PM_REMOVE)) {
            if (m.message == win::WM_CLOSE || m.message == win::WM_DESTROY) return false;
            if (m.message == win::WM_KEYDOWN) keys.push_back(int(m.wParam));
        }
        return true;
    }
    void setTitle(const char* text) override { win::SetWindowTextA(window_, text); }

private:
    HWND window_;
};

}  // namespace

std::unique_ptr<ToolWindow> openToolWindow(const char* title, int width, int height, std::string* error) {
    if (win::windowsAreHeadless()) {
        if (error) *error = "no display to show a window on (DISPLAY is not set)";
        return nullptr;
    }
    win::WindowOptions options;
    options.title = title;
    options.width = width, options.height = height;
    options.resizable = true;
    options.openGl = true;
    HWND window = win::createWindow(options);
    if (!window) {
        if (error) *error = "no window: " + win::lastWindowError();
        return nullptr;
    }
    return std::make_unique<LayerToolWindow>(window);
}

}  // namespace zemb
