// Ctrl-C, Ctrl-Break and a closing console during a capture on Windows: the
// console's control handler sets the flag (Ctrl-C as SIGINT, the rest as SIGTERM).
#include "platform/system/capture_interrupt.h"

#include <windows.h>

#include <atomic>

namespace zemb {

namespace {

std::atomic<int> gReceived{0};

BOOL WINAPI onConsoleEvent(DWORD event) {
    gReceived.store(event == CTRL_C_EVENT ? SIGINT : SIGTERM);
    return TRUE;  // handled: the frame loop stops the capture
}

}  // namespace

// The console's handler list is added to and taken from: nothing to keep.
struct CaptureInterrupt::Previous {};

CaptureInterrupt::CaptureInterrupt() {
    gReceived.store(0);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

CaptureInterrupt::~CaptureInterrupt() { SetConsoleCtrlHandler(onConsoleEvent, FALSE); }

int CaptureInterrupt::received() { return gReceived.load(); }

}  // namespace zemb
