// A GL 3.3 core (or WebGL 2) context that one thread at a time draws with: on
// a window, or headless. The platform library makes them (platform/sdl: SDL
// windows and EGL surfaceless; platform/web: the page's canvas), the backend
// asking through GlContextSource. The context passes between threads
// explicitly: a thread calls makeCurrent() (waiting while another thread
// holds it) and the holder lets go with releaseCurrent().
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/d3d/device_window.h"

namespace zemb {

class ImagePresenter;

class GlContext : public WindowSurface {
public:
    virtual ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Binds the context to the calling thread, waiting while another thread
    // holds it. True at once when the caller holds it already.
    bool makeCurrent();
    // Binds it only when no other thread holds it; false otherwise.
    bool tryMakeCurrent();
    // Unbinds it from the calling thread (no effect on other threads).
    void releaseCurrent();
    // Whether the calling thread holds the context.
    bool isCurrent() const;

    // Whether frames can be shown on a window (false when headless).
    virtual bool hasWindow() const = 0;
    // Size of the window's drawable in pixels (0 x 0 when headless).
    virtual void drawableSize(int* width, int* height) const = 0;
    // Shows the window's back buffer. Holder only.
    virtual void swapBuffers() = 0;
    // 0 for immediate presentation, 1 to wait for the vertical retrace. Holder only.
    virtual void setSwapInterval(int interval) = 0;

    // Shows an image of 0xAARRGGBB pixels (row 0 at the top) over the whole
    // window, scaled to fit with its aspect kept, black around it. Takes the
    // context only if no other thread holds it (then returns false) and gives
    // it back afterwards unless the caller held it before. Headless: no effect.
    bool presentImage(const std::uint32_t* argb, int width, int height) override;

    // GL_RENDERER and GL_VERSION, read when the context was made.
    const std::string& renderer() const { return renderer_; }
    const std::string& version() const { return version_; }
    // Whether the renderer is a software rasteriser (llvmpipe, softpipe, swrast).
    bool isSoftwareRenderer() const;

    // Changes whenever the context was bound anew or drawn to by presentImage:
    // a user that caches GL state re-applies it when this differs.
    std::uint64_t stateEpoch() const { return stateEpoch_.load(std::memory_order_acquire); }

protected:
    GlContext();
    // Reads the renderer strings; the derived constructor calls it while bound.
    void readStrings();
    // Deletes the presenter's GL objects; derived destructors call it while
    // the native context still exists.
    void destroyGlObjects();
    virtual bool bind() = 0;
    virtual void unbind() = 0;

private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::thread::id owner_;
    std::unique_ptr<ImagePresenter> presenter_;
    std::string renderer_;
    std::string version_;
    std::atomic<std::uint64_t> stateEpoch_{1};
};

// Whether a GL_RENDERER string names a software rasteriser.
bool isSoftwareRendererName(std::string_view renderer);

// The contexts the GL backend makes without a window, from the platform
// library that hosts it (platform/sdl, platform/web), which implements this.
class GlContextSource {
public:
    virtual ~GlContextSource() = default;
    // A context without a window. Null, with a one-line reason in `error`,
    // when the platform has none (or GL 3.3 core is not available). Not
    // current on return.
    virtual std::unique_ptr<GlContext> createHeadless(std::string* error = nullptr) = 0;
    // A context to read the adapter's renderer from: headless where the
    // platform can, else one of a hidden window; null when there is no GL.
    virtual std::shared_ptr<GlContext> createForProbe() = 0;
};
// The hosting platform library's source. Defined there, and reached only from
// the backend's adapter (adapter/), which links that library: the drawing
// code below it knows no platform.
GlContextSource& glContextSource();

}  // namespace zemb
