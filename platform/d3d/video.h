// What every platform offers about its display and renderer, declared once:
// the display or headless choice, the adapter's modes, the renderer behind
// it, Direct3DCreate8, and devices that draw without a window. Each platform
// library (sdl, web, win32) implements these; nothing above platform/ needs
// to know which one it runs on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/d3d/render_device.h"

namespace zemb {

enum class VideoBackend {
    Automatic,  // a display when one exists, else headless
    Display,    // windows on the display; fails when it cannot be used
    Headless,   // no window is shown
};

// Chooses the backend (e.g. from --headless). Takes effect before the first
// window, device or display query; later calls are ignored.
void setVideoBackend(VideoBackend backend);
// True when windows are virtual and frames render offscreen only.
bool videoIsHeadless();
// Why the display could not be used (empty when it can, or when headless was asked for).
std::string videoUnavailableReason();

// The display modes of the default adapter, sorted by width, height, format
// and refresh rate. Headless: standardDisplayModes().
std::vector<D3DDISPLAYMODE> adapterDisplayModes();
// The default adapter's current mode (headless: 640 x 480, 32-bit, 60 Hz).
D3DDISPLAYMODE adapterDesktopMode();
// Bits per pixel of a display format: 32, 24, 16 or 15; 0 for other formats.
int formatBitsPerPixel(D3DFORMAT format);
// The modes of a display that is not a monitor (headless, a page's canvas):
// the usual sizes from 640 x 480 to 1920 x 1080, 32-bit at 60 Hz, sorted.
std::vector<D3DDISPLAYMODE> standardDisplayModes();

// The adapter object; null for another SDK version than 220 or without a renderer.
IDirect3D8* Direct3DCreate8(UINT sdkVersion);

// The renderer behind the default adapter (probed once): its name, version,
// whether it is a hardware one, and its limits. Empty name when there is none.
struct AdapterRenderer {
    std::string renderer;
    std::string version;
    bool hardware = false;
    int maxTextureSize = 0;
    int maxSamples = 0;  // samples per pixel it offers at most
};
const AdapterRenderer& adapterRenderer();
// The capability record of the adapter's devices.
D3DCAPS8 adapterDeviceCaps();

// A plain window on the display that a device can draw into (zembtool's
// renderer show): resizable, with a title. The window system's library gives
// openToolWindow and the members but handle() (platform/window on SDL,
// platform/d3d/d3d8 on Win32).
class ToolWindow {
public:
    explicit ToolWindow(HWND window) : window_(window) {}
    // Destroys the window.
    ~ToolWindow();
    ToolWindow(const ToolWindow&) = delete;
    ToolWindow& operator=(const ToolWindow&) = delete;
    // The handle to give CreateDevice.
    HWND handle() const { return window_; }
    // Takes the waiting messages, adding the virtual keys pressed to `keys`;
    // false once the window was closed.
    bool pumpMessages(std::vector<int>& keys);
    void setTitle(const char* text);

private:
    HWND window_;
};
// Null, with a one-line reason in `error`, when there is no display.
std::unique_ptr<ToolWindow> openToolWindow(const char* title, int width, int height, std::string* error);

// A device without a window (tests, tools, benchmarks): frames reach only its
// frame reader.
struct OffscreenDeviceSettings {
    UINT width = 640;
    UINT height = 480;
    D3DFORMAT depthStencilFormat = D3DFMT_D24S8;  // or D3DFMT_D16: no stencil
    UINT multiSamples = 0;                        // samples per pixel; 0 or 1: none
};
// Null, with a one-line reason in `error`, when the platform has no renderer.
std::unique_ptr<RenderDevice> createOffscreenDevice(const OffscreenDeviceSettings& settings = {},
                                                    std::string* error = nullptr);

}  // namespace zemb
