// The message loop: SDL's events turned into window messages, plus the
// messages posted by any thread. One queue for the process; the main thread
// takes messages out.
#pragma once

#include "platform/window/messages.h"

namespace zemb::win {

// Waits for the next message of `window` (or of any window when null) and
// takes it out of the queue. Returns FALSE for WM_QUIT, -1 when `window` is
// unknown or destroyed and no message for it is left, TRUE otherwise.
BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax);
// Like GetMessageA without waiting: FALSE when there is no message. PM_REMOVE
// takes it out of the queue.
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Calls the window procedure of the message's window, or DefWindowProcA for a
// window without one (so WM_CLOSE destroys it and WM_DESTROY gets queued).
LRESULT DispatchMessageA(const MSG* message);
// Calls the window procedure now (main thread).
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a message for `window` (null: a thread message). Any thread.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues WM_QUIT with the exit code. Any thread.
void PostQuitMessage(int exitCode);
// Presses and releases a key in `window` as the user would: through SDL's
// event queue with a display (so it takes the same way as a real key),
// posted as WM_KEYDOWN/WM_KEYUP when headless. For tests and tools.
BOOL simulateKeyPress(HWND window, WPARAM virtualKey);
// The default handling: WM_CLOSE destroys the window, WM_PAINT marks it painted.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace zemb::win
