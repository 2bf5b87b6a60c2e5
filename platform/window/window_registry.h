// Window layer internals: the window record, the table of windows and the
// message queue they share.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/d3d/device_window.h"
#include "platform/window/window.h"

struct SDL_Window;

namespace zemb::win {

struct Window final : DeviceWindow {
    std::string initialTitle;
    WNDPROC proc;
    bool openGl = false;
    bool fullscreen = false;
    SDL_Window* sdl = nullptr;  // null when headless
    std::uint32_t sdlId = 0;
    int width = 0, height = 0;  // client size of a headless window
    int displayWidth = 0, displayHeight = 0;  // the display mode's shape (0 x 0: none given)
    std::shared_ptr<WindowSurface> surface;  // what a renderer attached (guarded by `mutex`)
    std::atomic<bool> destroyed{false};
    bool visible = true;
    bool needsPaint = true;   // main thread
    bool paintQueued = false;  // guarded by the queue's lock

    std::mutex mutex;  // guards what follows
    std::string title;
    bool titlePending = false;
    Canvas lastCanvas;
    bool hasCanvas = false;

    HWND handle() { return static_cast<DeviceWindow*>(this); }
    std::shared_ptr<WindowSurface> deviceSurface() override;
    void attachSurface(std::shared_ptr<WindowSurface> attached) override;
    bool onDisplay() const override { return sdl != nullptr; }
    void displayShape(int* shapeWidth, int* shapeHeight) const override {
        *shapeWidth = displayWidth;
        *shapeHeight = displayHeight;
    }
};

// The window of a handle, or null for an unknown handle (destroyed windows are still found).
Window* findWindow(HWND handle);
Window* findWindowBySdlId(std::uint32_t id);
// Takes the window into the table (windows are never freed: handles stay safe to look up).
Window* addWindow(std::unique_ptr<Window> window);
// Applies titles set by other threads (main thread).
void applyPendingTitles();

// The queue.
void postMessage(const MSG& message);
// Queues WM_PAINT for a window unless one is queued already.
void queuePaint(Window& window);
// Wakes a main thread waiting in GetMessageA.
void wakeMainThread();
// The thread that made the first window; it owns the windows.
bool onMainThread();
void claimMainThread();

}  // namespace zemb::win
