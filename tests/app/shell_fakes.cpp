/*
 * Implements the shell fakes. RecordingPainter turns every drawing call into a line of text,
 * FakeDirect3D answers mode queries and device creation from its public fields, and FakePlatform
 * hands out adapters and windows while appending each request to one shared log. Every FakeWindow
 * draws into the platform's single painter and takes messages from the platform's single queue, so
 * all windows share one message stream. Tests must set FakePlatform's fields before
 * createDirect3D, because each new adapter copies them only at that moment.
 */
#include "shell_fakes.h"

#include <cstring>

namespace zemb::test {

namespace {
// Formats a colour as "r, g, b", which matches the tail of the recorded call strings.
std::string rgb(Rgb c) {
    return std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b);
}
// Joins the values with ", ", adding no separator before the first one; for example, {1, 2}
// becomes "1, 2".
std::string ints(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += (s.empty() ? "" : ", ") + std::to_string(v);
    return s;
}
}  // namespace

void RecordingPainter::FillRect(const RECT& r, Rgb c) {
    calls.push_back("FillRect(" + ints({r.left, r.top, r.right, r.bottom}) + ", " + rgb(c) + ")");
}
void RecordingPainter::SelectObject(Rgb c) { calls.push_back("SelectObject(" + rgb(c) + ")"); }
void RecordingPainter::RoundRect(int l, int t, int r, int b, int w, int h) {
    calls.push_back("RoundRect(" + ints({l, t, r, b, w, h}) + ")");
}
void RecordingPainter::DrawIcon(int x, int y, const Icon&) { calls.push_back("DrawIcon(" + ints({x, y}) + ")"); }
void RecordingPainter::SetBkMode(int mode) { calls.push_back("SetBkMode(" + std::to_string(mode) + ")"); }
void RecordingPainter::SetTextColor(Rgb c) { calls.push_back("SetTextColor(" + rgb(c) + ")"); }
void RecordingPainter::TextOutA(int x, int y, const char* text) {
    calls.push_back("TextOutA(" + ints({x, y}) + ", " + text + ")");
}
// Every character counts as 8x16 pixels, so layout tests can compute centred positions; for
// example, "go" measures 16 by 16.
void RecordingPainter::GetTextExtent(const char* text, int& w, int& h) {
    w = 8 * static_cast<int>(std::strlen(text));
    h = 16;
}
// rfind(prefix, 0) can only match at position 0, which makes it a starts-with test. The calls keep
// their recorded order.
std::vector<std::string> RecordingPainter::callsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

UINT FakeDirect3D::GetAdapterModeCount(UINT) { return static_cast<UINT>(modes.size()); }

// An index past the end returns D3DERR_INVALIDCALL and does not write to *out.
HRESULT FakeDirect3D::EnumAdapterModes(UINT, UINT mode, D3DDISPLAYMODE* out) {
    if (mode >= modes.size()) return D3DERR_INVALIDCALL;
    *out = modes[mode];
    return D3D_OK;
}

// When displayModeFails is set, the call fails without touching *out; this lets tests cover a
// desktop mode that cannot be read.
HRESULT FakeDirect3D::GetAdapterDisplayMode(UINT, D3DDISPLAYMODE* out) {
    if (displayModeFails) return D3DERR_NOTAVAILABLE;
    *out = desktopMode;
    return D3D_OK;
}

HRESULT FakeDirect3D::GetDeviceCaps(UINT, D3DDEVTYPE, D3DCAPS8* caps) {
    *caps = D3DCAPS8{};
    caps->DevCaps = devCaps;
    caps->MaxTextureBlendStages = 4;
    return D3D_OK;
}

HRESULT FakeDirect3D::CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD flags, D3DPRESENT_PARAMETERS* p,
                                   RenderDevice** device) {
    // Every attempt is recorded before deciding its outcome, so failed attempts appear too. With
    // attemptsToFail = 2, sizes 1 and 2 fail and the third call succeeds.
    attempts.push_back(CreateAttempt{flags, p->BackBufferFormat, p->AutoDepthStencilFormat, p->BackBufferWidth,
                                     p->BackBufferHeight, p->Windowed, p->FullScreen_PresentationInterval});
    if (log) log->push_back("CreateDevice(" + std::to_string(flags) + ")");
    if (static_cast<int>(attempts.size()) <= attemptsToFail) {
        *device = nullptr;
        return D3DERR_NOTAVAILABLE;
    }
    // The adapter owns each device in its devices vector, so the returned pointer stays valid for
    // as long as the adapter does.
    devices.push_back(std::make_unique<TraceDevice>());
    *device = devices.back().get();
    return D3D_OK;
}

class FakeWindow final : public ShellWindow {
public:
    FakeWindow(FakePlatform& platform, std::string name) : platform_(platform), name_(std::move(name)) {}
    // The window's own address serves as its handle, so every window gets a distinct, non-null
    // handle.
    HWND handle() override { return this; }
    Painter& beginPaint() override {
        // Clearing at each beginPaint leaves only the latest paint's calls for tests to inspect.
        platform_.painter.calls.clear();
        return platform_.painter;
    }
    void endPaint() override {
        ++platform_.paints;
        std::string what = "paint " + name_;
        // The log line gets "+detail" when text was drawn at (240, 145), which is where the shell
        // writes its geometry-detail line.
        if (!platform_.painter.callsStartingWith("TextOutA(240, 145").empty()) what += " +detail";
        platform_.log.push_back(what);
    }
    // Never waits. When the queue is empty it returns false, which ends a message loop instead of
    // blocking it.
    bool getMessage(WindowMessage& m) override { return peekMessage(m); }
    bool peekMessage(WindowMessage& m) override {
        if (platform_.messages.empty()) return false;
        m = platform_.messages.front();
        platform_.messages.pop_front();
        return true;
    }
    void setTitle(const char* text) override { platform_.log.push_back(std::string("setTitle(") + text + ")"); }

private:
    FakePlatform& platform_;
    std::string name_;
};

IDirect3D8* FakePlatform::createDirect3D(UINT sdkVersion) {
    // The request is logged even when creation is made to fail.
    log.push_back("createDirect3D(" + std::to_string(sdkVersion) + ")");
    if (failDirect3DCreate) return nullptr;
    adapters.push_back(std::make_unique<FakeDirect3D>());
    // Copies the platform's current settings, so later changes to the platform do not reach
    // adapters that already exist.
    adapters.back()->modes = modes;
    adapters.back()->devCaps = devCaps;
    adapters.back()->attemptsToFail = attemptsToFail;
    adapters.back()->displayModeFails = displayModeFails;
    // The adapter writes its CreateDevice lines into the platform's log, which keeps one ordered
    // record across both objects.
    adapters.back()->log = &log;
    return adapters.back().get();
}

std::unique_ptr<ShellWindow> FakePlatform::createWindow(const WindowSpec& spec) {
    const std::string title = spec.title;
    log.push_back("createWindow(" + title + (spec.fullscreen ? ", fullscreen" : "") + ")");
    // A window whose title starts with "D3d8" is named "dialog" in paint log lines; every other
    // window is named "main".
    return std::make_unique<FakeWindow>(*this, title.rfind("D3d8", 0) == 0 ? "dialog" : "main");
}

void FakePlatform::showMessage(HWND owner, const char* text, const char* caption, UINT type) {
    // Only whether an owner was given is logged, never its value, so log lines are the same from
    // run to run.
    log.push_back(std::string("showMessage(") + (owner ? "window" : "null") + ", " + text + ", " + caption + ", " +
                  std::to_string(type) + ")");
}
void FakePlatform::showCursor(bool show) { log.push_back(std::string("showCursor(") + (show ? "1" : "0") + ")"); }
void FakePlatform::moveCursor(int x, int y) {
    log.push_back("moveCursor(" + std::to_string(x) + ", " + std::to_string(y) + ")");
}
void FakePlatform::pause(unsigned ms) { log.push_back("pause(" + std::to_string(ms) + ")"); }

}  // namespace zemb::test
