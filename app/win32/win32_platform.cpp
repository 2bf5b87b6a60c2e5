#include "app/win32/win32_platform.h"

#include <windows.h>

#include <mutex>
#include <optional>
#include <string>

#include "app/shell/device_setup.h"
#include "app/shell/display_settings.h"
#include "app/shell/message_box.h"
#include "app/shell/setup_dialog.h"
#include "app/shell/translate_message.h"
#include "app/win32/gdi_painter.h"
#include "platform/debug/debug_output.h"
#include "platform/d3d/d3d8/d3d8_direct3d.h"

namespace zemb {

namespace {

constexpr const char* kMainClass = "vindraRelIntro";
constexpr UINT kSetTitleMessage = WM_APP + 1;

class Win32Window;

// The window whose messages the main window procedure is handling.
Win32Window* windowOf(HWND handle) {
    return reinterpret_cast<Win32Window*>(GetWindowLongPtrA(handle, GWLP_USERDATA));
}

class Win32Window final : public ShellWindow {
public:
    explicit Win32Window(HWND handle) : handle_(handle) {
        SetWindowLongPtrA(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~Win32Window() override {
        SetWindowLongPtrA(handle_, GWLP_USERDATA, 0);
        if (IsWindow(handle_)) DestroyWindow(handle_);
    }

    HWND handle() override { return handle_; }

    Painter& beginPaint() override {
        dc_ = GetDC(handle_);
        painter_.emplace(dc_);
        return *painter_;
    }
    void endPaint() override {
        painter_.reset();
        ReleaseDC(handle_, dc_);
        dc_ = nullptr;
    }

    bool getMessage(WindowMessage& message) override { return next(message, true); }
    bool peekMessage(WindowMessage& message) override { return next(message, false); }

    // Posted, never sent: the demo thread goes on while the main thread sleeps in its loop.
    void setTitle(const char* text) override {
        {
            std::lock_guard lock(titleMutex_);
            title_ = text ? text : "";
        }
        PostMessageA(handle_, kSetTitleMessage, 0, 0);
    }

    // The window procedure's part: what arrives without the queue, and the title.
    void destroyed() { destroyed_ = true; }
    void applyTitle() {
        std::string title;
        {
            std::lock_guard lock(titleMutex_);
            title = title_;
        }
        SetWindowTextA(handle_, title.c_str());
    }

private:
    bool next(WindowMessage& message, bool wait) {
        for (;;) {
            if (destroyed_ && !destroyReported_) {
                destroyReported_ = true;
                message = WindowMessage{WindowMessage::Kind::Destroy};
                return true;
            }
            MSG m{};
            if (wait) {
                const BOOL got = GetMessageA(&m, nullptr, 0, 0);
                if (got == 0 || got == -1) return false;
            } else if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                return false;
            }
            if (m.message == WM_QUIT) return false;
            TranslateMessage(&m);
            DispatchMessageA(&m);
            if (m.hwnd == handle_ && translateMessage(m, message)) return true;
        }
    }

    HWND handle_;
    HDC dc_ = nullptr;
    std::optional<GdiPainter> painter_;
    bool destroyed_ = false;
    bool destroyReported_ = false;
    std::mutex titleMutex_;
    std::string title_;
};

LRESULT CALLBACK mainWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Win32Window* window = windowOf(handle);
    switch (message) {
        case WM_DESTROY:
            if (window) window->destroyed();
            return 0;
        case kSetTitleMessage:
            if (window) window->applyTitle();
            return 0;
        case WM_PAINT:
            // The shell paints through GetDC when it takes the message; here the area is validated.
            break;
        default: break;
    }
    return DefWindowProcA(handle, message, wParam, lParam);
}

void registerMainClass(const WindowSpec& spec) {
    static bool registered = false;
    if (registered) return;
    registered = true;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_CLASSDC;
    windowClass.lpfnWndProc = mainWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hIcon = spec.icon ? makeIcon(*spec.icon) : nullptr;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = CreateSolidBrush(RGB(spec.background.r, spec.background.g, spec.background.b));
    windowClass.lpszClassName = kMainClass;
    RegisterClassExA(&windowClass);
}

}  // namespace

int Win32Platform::screenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int Win32Platform::screenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

// Without d3d8.dll the program would not have started at all had it been
// linked to it; loaded at run time, the user is told what to install.
IDirect3D8* Win32Platform::createDirect3D(UINT sdkVersion) {
    if (!direct3DInstalled()) {
        showMessage(nullptr, kNoDirectXText, kNoDirectXCaption, kMessageBoxOk);
        fatalExit(1);
    }
    return ShellPlatform::createDirect3D(sdkVersion);
}

std::unique_ptr<ShellWindow> Win32Platform::createWindow(const WindowSpec& spec) {
    registerMainClass(spec);
    DWORD style = WS_POPUP;
    int x = 0, y = 0, width = spec.width, height = spec.height;
    if (!spec.fullscreen) {
        // A window with a title bar whose client area has the asked size, centred.
        style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        RECT frame{0, 0, spec.width, spec.height};
        AdjustWindowRectEx(&frame, style, FALSE, 0);
        width = frame.right - frame.left;
        height = frame.bottom - frame.top;
        x = (screenWidth() - width) / 2;
        y = (screenHeight() - height) / 2;
    }
    HWND handle = CreateWindowExA(0, kMainClass, spec.title, style, x, y, width, height, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (!handle) return nullptr;
    auto window = std::make_unique<Win32Window>(handle);
    ShowWindow(handle, SW_SHOW);
    if (spec.topMost) SetWindowPos(handle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return window;
}

void Win32Platform::showMessage(HWND owner, const char* text, const char* caption, UINT type) {
    MessageBoxA(owner, text, caption, type);
}

void Win32Platform::showCursor(bool show) { ShowCursor(show ? TRUE : FALSE); }
void Win32Platform::moveCursor(int x, int y) { SetCursorPos(x, y); }

// ---- the set-up dialog --------------------------------------------------------------

namespace {

struct DialogState {
    SetupDialogModel* model = nullptr;
    DisplaySettings* settings = nullptr;
    bool go = false;
    bool closed = false;  // Alt+F4, the close box or a close request: the user cancels
};
DialogState gDialog;

// "go": the selected entry's mode into the settings; ignored while none is selected.
void pressGo(HWND dialog) {
    const LRESULT selected = SendDlgItemMessageA(dialog, kModeListId, LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR) return;
    gDialog.model->select(int(selected));
    if (gDialog.model->waitForRetraceChecked() != (IsDlgButtonChecked(dialog, kRetraceBoxId) == BST_CHECKED))
        gDialog.model->toggleWaitForRetrace();
    gDialog.go = gDialog.model->pressGo(*gDialog.settings);
    if (gDialog.go) {
        const std::string chosen = "setup dialog: go, " + gDialog.model->entries()[std::size_t(selected)] +
                                   (gDialog.model->waitForRetraceChecked() ? ", retrace on\n" : ", retrace off\n");
        zemb::OutputDebugStringA(chosen.c_str());
    }
}

LRESULT CALLBACK setupWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        if (HIWORD(wParam) == 0 && LOWORD(wParam) == kGoButtonId) pressGo(window);
        return 0;
    }
    if (message == WM_CLOSE) {
        // The window stays until the loop ends; a sent close request may arrive
        // while the loop waits, so a message is posted to wake it.
        gDialog.closed = true;
        zemb::OutputDebugStringA("setup dialog: close request\n");
        PostMessageA(window, WM_NULL, 0, 0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

DWORD controlStyle(const DialogControl& control) {
    DWORD style = WS_CHILD | WS_VISIBLE;
    switch (control.id) {
        // Tab visits the list, the retrace box and "go"; the list takes the arrows.
        case kModeListId:
            return style | WS_TABSTOP | WS_GROUP | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY;
        case kFullscreenBoxId: return style | WS_DISABLED | BS_AUTOCHECKBOX;
        case kRetraceBoxId: return style | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX;
        case kGoButtonId: return style | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON;
        default: return style;
    }
}

HWND createSetupWindow(int screenWidth, int screenHeight) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = setupWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hIcon = windowClass.hIconSm = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = "DXsetup";
    RegisterClassExA(&windowClass);
    return CreateWindowExA(0, "DXsetup", kSetupTitle, WS_CAPTION, setupDialogX(screenWidth), setupDialogY(screenHeight),
                           kSetupWidth, kSetupHeight, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

}  // namespace

SetupOutcome Win32Platform::showSetupDialog(IDirect3D8& d3d, DisplaySettings& settings, bool windowed) {
    SetupDialogModel model(d3d, !windowed);
    gDialog = DialogState{&model, &settings, false};
    HWND dialog = createSetupWindow(screenWidth(), screenHeight());
    if (!dialog) return SetupOutcome::Failed;
    ShowWindow(dialog, SW_SHOW);
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    for (const DialogControl& control : kSetupControls) {
        HWND made = CreateWindowExA(control.id == kModeListId ? WS_EX_CLIENTEDGE : 0, control.className, control.text,
                                    controlStyle(control), control.x, control.y, control.width, control.height,
                                    dialog, nullptr, GetModuleHandleA(nullptr), nullptr);
        if (made && control.id) SetWindowLongA(made, GWL_ID, control.id);
        if (made) SendMessageA(made, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    }
    CheckDlgButton(dialog, kFullscreenBoxId, model.fullscreenChecked() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kRetraceBoxId, BST_UNCHECKED);
    for (const std::string& entry : model.entries())
        SendDlgItemMessageA(dialog, kModeListId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    if (model.selection() >= 0) SendDlgItemMessageA(dialog, kModeListId, LB_SETCURSEL, WPARAM(model.selection()), 0);
    const std::string listed = "setup dialog: " + std::to_string(model.entries().size()) + " modes listed, " +
                               (model.selection() >= 0 ? model.entries()[model.selection()] + " selected\n"
                                                       : std::string("none selected\n"));
    zemb::OutputDebugStringA(listed.c_str());
    std::string entries = "setup dialog: entries";
    for (const std::string& entry : model.entries()) entries += (&entry == &model.entries().front() ? ": " : " | ") + entry;
    zemb::OutputDebugStringA((entries + "\n").c_str());
    UpdateWindow(dialog);
    SetFocus(GetDlgItem(dialog, kModeListId));
    // Its own loop until "go"; Escape or closing the window quits, Enter is
    // "go"; the system's dialog keys do the rest (Tab between the controls,
    // arrows in the list, space on the box and the button).
    SetupOutcome outcome = SetupOutcome::Chosen;
    MSG m{};
    while (!gDialog.go) {
        if (gDialog.closed) {
            outcome = SetupOutcome::Quit;
            break;
        }
        const BOOL got = GetMessageA(&m, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            outcome = SetupOutcome::Quit;
            break;
        }
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
            outcome = SetupOutcome::Quit;
            break;
        }
        if (m.message == WM_KEYDOWN && m.wParam == VK_RETURN) {
            pressGo(dialog);
            continue;
        }
        if (IsDialogMessageA(dialog, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    // Quitting ends the process at once, which takes the window with it.
    // Destroying it first would cost up to 2 s where no window manager
    // answers (Wine's X11 driver waits for the window to be withdrawn).
    if (outcome != SetupOutcome::Quit) DestroyWindow(dialog);
    gDialog = DialogState{};
    return outcome;
}

}  // namespace zemb
