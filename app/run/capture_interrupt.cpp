#include "app/run/capture_interrupt.h"

#include <atomic>

namespace zemb {

namespace {

std::atomic<int> gReceived{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written from a signal handler");

extern "C" void onCaptureSignal(int signal) { gReceived.store(signal); }

}  // namespace

// std::signal, the C++ library's own, on every platform. glibc's keeps the
// handler and restarts the system calls the signal interrupts, so nothing but
// the frame loop, which looks at the flag, needs to know; Windows' runs the
// handler once, so a second Ctrl-C ends the program at once.
CaptureInterrupt::CaptureInterrupt() {
    gReceived.store(0);
    previousInt_ = std::signal(SIGINT, onCaptureSignal);
    previousTerm_ = std::signal(SIGTERM, onCaptureSignal);
}

CaptureInterrupt::~CaptureInterrupt() {
    std::signal(SIGINT, previousInt_ == SIG_ERR ? SIG_DFL : previousInt_);
    std::signal(SIGTERM, previousTerm_ == SIG_ERR ? SIG_DFL : previousTerm_);
}

int CaptureInterrupt::received() { return gReceived.load(); }

}  // namespace zemb
