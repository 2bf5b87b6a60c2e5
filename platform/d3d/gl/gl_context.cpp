/*
 * Hands one GL context between threads. A mutex guards the owning thread's id: makeCurrent waits
 * on a condition variable until no thread owns the context, tryMakeCurrent gives up at once, and
 * releaseCurrent flushes, unbinds and wakes the waiters. Each new binding, and each presentImage,
 * bumps stateEpoch so users that cache GL state know to re-apply it. presentImage and
 * destroyGlObjects borrow the context only when it is free, and give it back unless the caller
 * held it already. The renderer string read at creation also decides whether the renderer counts
 * as a software rasteriser.
 */
#include "platform/d3d/gl/gl_context.h"

#include <algorithm>
#include <cctype>

#include "platform/d3d/gl/gl_api.h"
#include "platform/d3d/gl/image_presenter.h"

namespace zemb {

GlContext::GlContext() = default;

GlContext::~GlContext() = default;

void GlContext::readStrings() {
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        // glGetString can return null, for example when no context is current; the string is then
        // left empty rather than built from a null pointer.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
    };
    renderer_ = text(GL_RENDERER);
    version_ = text(GL_VERSION);
}

void GlContext::destroyGlObjects() {
    if (!presenter_) return;
    const bool heldBefore = isCurrent();
    if (tryMakeCurrent()) {
        presenter_.reset();
        if (!heldBefore) releaseCurrent();
    } else {
        // Another thread holds the context: the objects go with the context itself.
        presenter_->forgetGlObjects();
        presenter_.reset();
    }
}

bool GlContext::makeCurrent() {
    std::unique_lock lock(mutex_);
    const auto self = std::this_thread::get_id();
    if (owner_ == self) return true;
    // The wait releases the mutex while blocked, and the predicate is checked again after each
    // wakeup. If bind fails, the owner stays unset and the epoch is not bumped.
    released_.wait(lock, [&] { return owner_ == std::thread::id(); });
    if (!bind()) return false;
    owner_ = self;
    stateEpoch_.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

bool GlContext::tryMakeCurrent() {
    std::lock_guard lock(mutex_);
    const auto self = std::this_thread::get_id();
    if (owner_ == self) return true;
    if (owner_ != std::thread::id() || !bind()) return false;
    owner_ = self;
    stateEpoch_.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

void GlContext::releaseCurrent() {
    {
        std::lock_guard lock(mutex_);
        if (owner_ != std::this_thread::get_id()) return;
        // The flush comes before unbind so that commands this thread issued are submitted before
        // another thread binds the context.
        glFlush();
        unbind();
        owner_ = std::thread::id();
    }
    // The notification is sent after the lock is dropped, so woken waiters can take the mutex at
    // once.
    released_.notify_all();
}

bool GlContext::isCurrent() const {
    std::lock_guard lock(mutex_);
    return owner_ == std::this_thread::get_id();
}

bool GlContext::presentImage(const std::uint32_t* argb, int width, int height) {
    if (!hasWindow()) return true;
    const bool heldBefore = isCurrent();
    if (!heldBefore && !tryMakeCurrent()) return false;
    int drawableWidth = 0, drawableHeight = 0;
    drawableSize(&drawableWidth, &drawableHeight);
    if (!presenter_) presenter_ = std::make_unique<ImagePresenter>();
    presenter_->draw(argb, width, height, drawableWidth, drawableHeight);
    swapBuffers();
    // The presenter draws with GL state of its own, so the epoch is bumped to tell cached-state
    // users that their settings may be gone.
    stateEpoch_.fetch_add(1, std::memory_order_acq_rel);
    if (!heldBefore) releaseCurrent();
    return true;
}

bool GlContext::isSoftwareRenderer() const { return isSoftwareRendererName(renderer_); }

bool isSoftwareRendererName(std::string_view renderer) {
    std::string lower(renderer);
    // Matching is case-insensitive: a renderer string such as "Mesa Softpipe" becomes "mesa
    // softpipe" and matches "softpipe".
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

}  // namespace zemb
