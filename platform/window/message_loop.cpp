/*
 * Emulates the Win32 message queue on top of SDL2. SDL events on the main thread become MSG
 * entries in one mutex-guarded deque, and GetMessageA, PeekMessageA and DispatchMessageA take them
 * and route them to each window's procedure. Any thread may post, and a post from outside the main
 * thread also wakes it, either through a registered SDL event or, when windows are headless,
 * through the queue's condition variable. Until claimMainThread runs, every thread counts as the
 * main one. WM_PAINT is coalesced per window through paintQueued, which is only changed under the
 * queue's mutex.
 */
#include "platform/window/message_loop.h"
#include "platform/window/x11_destroy_watch.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <thread>

#include "platform/window/system.h"
#include "platform/window/window_registry.h"

namespace zemb::win {

namespace {

// The mutex guards both the deque and every window's paintQueued flag; the condition variable is
// waited on only when there is no SDL event loop.
struct Queue {
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<MSG> messages;
};

Queue& queue() {
    static Queue q;
    return q;
}

// Set by the first wake after a pump and cleared by the pumps, so a burst of wakes pushes at most
// one SDL event.
std::atomic<bool> gWakePending{false};
std::mutex gThreadMutex;
// A default id means no thread has claimed the main role yet.
std::thread::id gMainThread;

// Registered on the first call only; later calls reuse the same event type.
Uint32 wakeEventType() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

bool sdlEvents() { return !windowsAreHeadless(); }

// Takes the first message for `window` (any window when null; WM_QUIT always).
bool take(MSG* out, HWND window, bool remove) {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    for (auto it = q.messages.begin(); it != q.messages.end(); ++it) {
        if (window && it->hwnd != window && it->message != WM_QUIT) continue;
        *out = *it;
        if (remove) {
            if (it->message == WM_PAINT)
                if (Window* w = findWindow(it->hwnd)) w->paintQueued = false;
            q.messages.erase(it);
        }
        return true;
    }
    return false;
}

// ---- SDL events to messages ------------------------------------------------------------

WPARAM virtualKey(SDL_Keycode key) {
    // Win32 key codes for letters are the uppercase ASCII codes, so 'a' maps to 'A'. Digits and F1
    // to F12 are contiguous in both sets. Keys left out return 0, and translate drops them.
    if (key >= 'a' && key <= 'z') return WPARAM(key - 'a' + 'A');
    if (key >= '0' && key <= '9') return WPARAM(key);
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + WPARAM(key - SDLK_F1);
    switch (key) {
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return VK_RETURN;
        case SDLK_TAB: return VK_TAB;
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_UP: return VK_UP;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_HOME: return VK_HOME;
        case SDLK_END: return VK_END;
        case SDLK_INSERT: return VK_INSERT;
        case SDLK_DELETE: return VK_DELETE;
        default: return 0;
    }
}

SDL_Keycode keycodeOf(WPARAM key) {
    // Runs virtualKey over the named keys, so the two mappings can't disagree. VK_RETURN comes
    // back as SDLK_RETURN, never as the keypad Enter.
    for (SDL_Keycode code : {SDLK_ESCAPE, SDLK_SPACE, SDLK_RETURN, SDLK_TAB, SDLK_BACKSPACE, SDLK_UP, SDLK_DOWN,
                             SDLK_LEFT, SDLK_RIGHT, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_HOME, SDLK_END, SDLK_INSERT,
                             SDLK_DELETE})
        if (virtualKey(code) == key) return code;
    if (key >= 'A' && key <= 'Z') return SDL_Keycode(key - 'A' + 'a');
    if (key >= '0' && key <= '9') return SDL_Keycode(key);
    if (key >= VK_F1 && key < VK_F1 + 12) return SDL_Keycode(SDLK_F1 + int(key - VK_F1));
    return SDLK_UNKNOWN;
}

// Null for an SDL window with no registered Window, so its events are dropped.
HWND handleOf(Uint32 sdlWindowId) {
    Window* w = findWindowBySdlId(sdlWindowId);
    return w ? w->handle() : nullptr;
}

void translateWindowEvent(const SDL_WindowEvent& e) {
    Window* w = findWindowBySdlId(e.windowID);
    if (!w) return;
    switch (e.event) {
        case SDL_WINDOWEVENT_EXPOSED:
            // needsPaint stays set until DefWindowProcA sees the WM_PAINT. queuePaint adds nothing
            // if one is already waiting.
            w->needsPaint = true;
            queuePaint(*w);
            break;
        // Width goes in the low word and height in the high word of lParam.
        case SDL_WINDOWEVENT_SIZE_CHANGED: postMessage({w->handle(), WM_SIZE, 0, MAKELPARAM(e.data1, e.data2)}); break;
        case SDL_WINDOWEVENT_CLOSE: postMessage({w->handle(), WM_CLOSE, 0, 0}); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: postMessage({w->handle(), WM_SETFOCUS, 0, 0}); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: postMessage({w->handle(), WM_KILLFOCUS, 0, 0}); break;
        default: break;
    }
}

void translateMouseButton(const SDL_MouseButtonEvent& e) {
    HWND window = handleOf(e.windowID);
    if (!window) return;
    UINT message = 0;
    if (e.button == SDL_BUTTON_LEFT)
        message = e.type == SDL_MOUSEBUTTONUP ? WM_LBUTTONUP : e.clicks == 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
    else if (e.button == SDL_BUTTON_RIGHT)
        message = e.type == SDL_MOUSEBUTTONUP ? WM_RBUTTONUP : WM_RBUTTONDOWN;
    if (message) postMessage({window, message, 0, MAKELPARAM(e.x, e.y)});
}

void translate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const WPARAM key = virtualKey(e.key.keysym.sym);
            HWND window = handleOf(e.key.windowID);
            if (!key || !window) break;
            // Bit 30 is the previous key state, so an SDL repeat reads as a key already down. The
            // low word is a repeat count of 1.
            const LPARAM repeat = e.key.repeat ? LPARAM(1) << 30 : 0;
            postMessage({window, e.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, key, 1 | repeat});
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: translateMouseButton(e.button); break;
        case SDL_MOUSEMOTION:
            if (HWND window = handleOf(e.motion.windowID))
                postMessage({window, WM_MOUSEMOVE, 0, MAKELPARAM(e.motion.x, e.motion.y)});
            break;
        case SDL_MOUSEWHEEL:
            if (HWND window = handleOf(e.wheel.windowID)) {
                // Each notch is 120, negated for flipped scrolling, and stored in wParam's high
                // word as 16 bits: y = -1 gives -120, stored as 0xFF88.
                const int delta = (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * 120;
                postMessage({window, WM_MOUSEWHEEL, WPARAM(std::uint16_t(delta)) << 16, 0});
            }
            break;
        case SDL_WINDOWEVENT: translateWindowEvent(e.window); break;
        case SDL_SYSWMEVENT: noteSystemEvent(e.syswm.msg); break;
        default: break;  // SDL_QUIT follows the last window's close request: WM_CLOSE covers it
    }
}

// Turns every waiting SDL event into messages; with `waitMs` > 0, first waits that long for one.
void pumpSdl(int waitMs) {
    SDL_Event e;
    if (waitMs > 0) {
        // Cleared before the wait, so a wake that arrives during it pushes a fresh SDL event and
        // ends the wait.
        gWakePending = false;
        if (!SDL_WaitEventTimeout(&e, waitMs)) return;
        translate(e);
    }
    while (SDL_PollEvent(&e)) translate(e);
    // A window destroyed from outside gets its WM_DESTROY, as one destroyed by us does.
    while (const Uint32 lost = takeExternallyDestroyedWindow())
        if (HWND window = handleOf(lost)) postMessage({window, WM_DESTROY, 0, 0});
    // Cleared again, since the wake's event may have been drained by the poll loop.
    gWakePending = false;
}

// Waits for posted messages or a wake-up when there are no SDL events.
void waitHeadless(int waitMs) {
    Queue& q = queue();
    std::unique_lock lock(q.mutex);
    // Returns on a posted message, a wake or the timeout, whichever comes first.
    q.posted.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return !q.messages.empty() || gWakePending; });
    gWakePending = false;
}

}  // namespace

// ---- shared with window.cpp -------------------------------------------------------------

void postMessage(const MSG& message) {
    Queue& q = queue();
    {
        std::lock_guard lock(q.mutex);
        q.messages.push_back(message);
    }
    // Notifies after the lock is released, so the woken waiter can take the lock at once.
    q.posted.notify_all();
    // An SDL wait does not see the condition variable, so a post from another thread also pushes a
    // wake event.
    if (!onMainThread()) wakeMainThread();
}

void queuePaint(Window& window) {
    {
        std::lock_guard lock(queue().mutex);
        // Check and set under the mutex that take uses to clear the flag, so at most one WM_PAINT
        // per window is queued.
        if (window.paintQueued) return;
        window.paintQueued = true;
    }
    postMessage({window.handle(), WM_PAINT, 0, 0});
}

void wakeMainThread() {
    // exchange lets only the first wake since the last pump notify and push.
    if (gWakePending.exchange(true)) return;
    queue().posted.notify_all();
    if (sdlEvents()) {
        SDL_Event e{};
        e.type = wakeEventType();
        SDL_PushEvent(&e);
    }
}

bool onMainThread() {
    std::lock_guard lock(gThreadMutex);
    // Before any claim this returns true on every thread, so postMessage never wakes then.
    return gMainThread == std::thread::id() || gMainThread == std::this_thread::get_id();
}

void claimMainThread() {
    std::lock_guard lock(gThreadMutex);
    // The first caller wins; later calls from any thread change nothing.
    if (gMainThread == std::thread::id()) gMainThread = std::this_thread::get_id();
}

// ---- the loop ---------------------------------------------------------------------------

BOOL GetMessageA(MSG* message, HWND window, UINT, UINT) {
    // Returns -1 for a null message or an unknown window, 0 for WM_QUIT (which passes any window
    // filter) and 1 otherwise. The message range arguments are ignored.
    if (!message) return -1;
    if (window && !findWindow(window)) return -1;
    for (;;) {
        applyPendingTitles();
        if (take(message, window, true)) return message->message == WM_QUIT ? 0 : 1;
        // Checked after take, so messages already queued for a window that was just destroyed are
        // still delivered before -1.
        if (window && !IsWindow(window)) return -1;  // destroyed, nothing left for it
        // A bounded wait: a missed wake-up costs at most this long.
        if (sdlEvents())
            pumpSdl(100);
        else
            waitHeadless(100);
    }
}

BOOL PeekMessageA(MSG* message, HWND window, UINT, UINT, UINT removeFlags) {
    if (!message) return 0;
    applyPendingTitles();
    // Pumps without waiting. Without PM_REMOVE the message stays queued, and its WM_PAINT flag
    // stays set.
    if (sdlEvents()) pumpSdl(0);
    return take(message, window, (removeFlags & PM_REMOVE) != 0) ? 1 : 0;
}

// A message for an unknown window, including one posted with a null window, is dropped with 0.
LRESULT DispatchMessageA(const MSG* message) {
    if (!message) return 0;
    Window* w = findWindow(message->hwnd);
    if (!w) return 0;
    if (w->proc) return w->proc(message->hwnd, message->message, message->wParam, message->lParam);
    return DefWindowProcA(message->hwnd, message->message, message->wParam, message->lParam);
}

// Runs the procedure at once on the caller's thread, bypassing the queue. A destroyed window gets
// nothing and returns 0.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = findWindow(window);
    if (!w || w->destroyed) return 0;
    if (w->proc) return w->proc(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window is allowed and posts a thread message. Only a GetMessageA or PeekMessageA
    // without a window filter takes it.
    if (window && !IsWindow(window)) return 0;
    postMessage({window, message, wParam, lParam});
    return 1;
}

// The exit code rides in wParam, while GetMessageA returns 0 for it.
void PostQuitMessage(int exitCode) { postMessage({nullptr, WM_QUIT, WPARAM(exitCode), 0}); }

BOOL simulateKeyPress(HWND window, WPARAM virtualKey) {
    Window* w = findWindow(window);
    if (!w || w->destroyed) return 0;
    // A window without SDL gets the messages directly. The key-up lParam sets bits 30 and 31,
    // previous state and transition, as a real release does.
    if (!w->sdl) {
        postMessage({window, WM_KEYDOWN, virtualKey, 1});
        postMessage({window, WM_KEYUP, virtualKey, LPARAM(1) | LPARAM(3) << 30});
        return 1;
    }
    // SDL windows get synthetic SDL events, so the press goes through translate like a real one.
    // Keys with no SDL code fail with 0.
    const SDL_Keycode code = keycodeOf(virtualKey);
    if (code == SDLK_UNKNOWN) return 0;
    for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = w->sdlId;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = code;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
        if (SDL_PushEvent(&e) < 0) return 0;
    }
    return 1;
}

// Only WM_CLOSE, which destroys the window, and WM_PAINT, which clears needsPaint, have effects.
// Every message returns 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    Window* w = findWindow(window);
    if (!w) return 0;
    if (message == WM_CLOSE) DestroyWindow(window);
    if (message == WM_PAINT) w->needsPaint = false;
    return 0;
}

}  // namespace zemb::win
