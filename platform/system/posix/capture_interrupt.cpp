/*
 * On POSIX, sigaction routes SIGINT and SIGTERM to a handler that only stores the signal number;
 * the constructor saves the actions it replaces in Previous, and the destructor puts them back.
 */
#include "platform/system/capture_interrupt.h"

#include <atomic>

namespace zemb {

namespace {

std::atomic<int> gReceived{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written from a signal handler");

extern "C" void onCaptureSignal(int signal) { gReceived.store(signal); }

}  // namespace

struct CaptureInterrupt::Previous {
    struct sigaction interrupt {};
    struct sigaction terminate {};
};

// Clearing first keeps a signal from an earlier capture from stopping this one; the destructor
// does not clear the value, so received() still reports it afterwards.
CaptureInterrupt::CaptureInterrupt() : previous_(std::make_unique<Previous>()) {
    gReceived.store(0);
    struct sigaction action {};
    action.sa_handler = onCaptureSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // the frame loop looks at the flag; nothing else needs to know
    sigaction(SIGINT, &action, &previous_->interrupt);
    sigaction(SIGTERM, &action, &previous_->terminate);
}

CaptureInterrupt::~CaptureInterrupt() {
    sigaction(SIGINT, &previous_->interrupt, nullptr);
    sigaction(SIGTERM, &previous_->terminate, nullptr);
}

int CaptureInterrupt::received() { return gReceived.load(); }

}  // namespace zemb
