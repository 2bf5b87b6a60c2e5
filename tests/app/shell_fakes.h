// Fakes for the shell's tests: a painter that records its calls, an adapter
// object with a list of modes whose device creation fails on demand, and a
// window system that records what the shell asks of it.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/shell_platform.h"
#include "platform/d3d/trace_device.h"

namespace zemb::test {

// Records each call as text, e.g. "FillRect(0, 0, 640, 480, 150, 150, 200)".
class RecordingPainter final : public Painter {
public:
    std::vector<std::string> calls;

    void FillRect(const RECT& r, Rgb c) override;
    void SelectObject(Rgb c) override;
    void RoundRect(int l, int t, int r, int b, int w, int h) override;
    void DrawIcon(int x, int y, const Icon&) override;
    void SetBkMode(int mode) override;
    void SetTextColor(Rgb c) override;
    void TextOutA(int x, int y, const char* text) override;
    // 8 x 16 pixels per character.
    void GetTextExtent(const char* text, int& w, int& h) override;

    // Only the calls whose text starts with `prefix`.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const;
};

// One CreateDevice attempt as the adapter saw it.
struct CreateAttempt {
    DWORD flags;
    D3DFORMAT backBufferFormat;
    D3DFORMAT depthFormat;
    UINT width, height;
    BOOL windowed;
    UINT presentationInterval;
    bool operator==(const CreateAttempt&) const = default;
};

class FakeDirect3D final : public IDirect3D8 {
public:
    std::vector<D3DDISPLAYMODE> modes;
    D3DDISPLAYMODE desktopMode{1024, 768, 60, D3DFMT_X8R8G8B8};
    bool displayModeFails = false;
    DWORD devCaps = 0;
    int attemptsToFail = 0;  // the first N CreateDevice calls fail
    std::vector<CreateAttempt> attempts;
    int releases = 0;
    std::vector<std::unique_ptr<TraceDevice>> devices;
    std::vector<std::string>* log = nullptr;  // shared call log, when given

    UINT GetAdapterModeCount(UINT adapter) override;
    HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD flags, D3DPRESENT_PARAMETERS* params,
                         RenderDevice** device) override;
    ULONG Release() override { return static_cast<ULONG>(++releases); }
};

class FakeWindow;

// Records every call in `log`; windows get their messages from `messages`.
class FakePlatform final : public ShellPlatform {
public:
    std::vector<std::string> log;
    std::deque<WindowMessage> messages;  // handed to whichever window asks
    std::vector<std::unique_ptr<FakeDirect3D>> adapters;  // one per createDirect3D
    bool failDirect3DCreate = false;
    // Handed to every new adapter object:
    DWORD devCaps = 0;
    int attemptsToFail = 0;
    bool displayModeFails = false;
    std::vector<D3DDISPLAYMODE> modes{{640, 480, 60, D3DFMT_X8R8G8B8}};
    RecordingPainter painter;  // shared by all windows
    int paints = 0;

    int screenWidth() override { return 1024; }
    int screenHeight() override { return 768; }
    IDirect3D8* createDirect3D(UINT sdkVersion) override;
    std::unique_ptr<ShellWindow> createWindow(const WindowSpec& spec) override;
    void showMessage(HWND owner, const char* text, const char* caption, UINT type) override;
    void showCursor(bool show) override;
    void moveCursor(int x, int y) override;
    void pause(unsigned ms) override;
};

}  // namespace zemb::test
