/*
 * Turns SIGINT and SIGTERM, or on Windows the console's control events, into a signal number kept
 * in one atomic int that received() reads. The constructor clears that value and installs the
 * handler; the destructor reinstalls the saved sigaction actions, or on Windows takes the handler
 * off the console's list.
 */
#include "platform/system/capture_interrupt.h"

#include <atomic>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace zemb {

namespace {

std::atomic<int> gReceived{0};
// A lock-free atomic store is something a signal handler can do without waiting on a lock held by
// the thread it interrupted.
static_assert(std::atomic<int>::is_always_lock_free, "read and written from a signal handler");

#if defined(_WIN32)
BOOL WINAPI onConsoleEvent(DWORD event) {
    gReceived.store(event == CTRL_C_EVENT ? SIGINT : SIGTERM);
    return TRUE;  // handled: the frame loop stops the capture
}
#else
extern "C" void onCaptureSignal(int signal) { gReceived.store(signal); }
#endif

}  // namespace

#if defined(_WIN32)
CaptureInterrupt::CaptureInterrupt() {
    gReceived.store(0);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

CaptureInterrupt::~CaptureInterrupt() { SetConsoleCtrlHandler(onConsoleEvent, FALSE); }
#else
CaptureInterrupt::CaptureInterrupt() {
    gReceived.store(0);
    struct sigaction action {};
    action.sa_handler = onCaptureSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // the frame loop looks at the flag; nothing else needs to know
    sigaction(SIGINT, &action, &previousInt_);
    sigaction(SIGTERM, &action, &previousTerm_);
}

CaptureInterrupt::~CaptureInterrupt() {
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
}
#endif

int CaptureInterrupt::received() { return gReceived.load(); }

}  // namespace zemb
