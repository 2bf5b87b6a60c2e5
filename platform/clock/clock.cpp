#include "platform/clock/clock.h"

#include <atomic>
#include <cmath>

#if defined(_WIN32)
#include <windows.h>
#include <mmsystem.h>
#else
#include <chrono>
#endif

namespace zemb {

namespace {
std::atomic<bool> gVirtual{false};
std::atomic<double> gVirtualMs{0.0};

#if defined(_WIN32)
// WinMM's own timer, at the 1 ms resolution asked for once, for the whole run.
std::uint32_t realMilliseconds() {
    static const bool fine = ::timeBeginPeriod(1) == TIMERR_NOERROR;
    (void)fine;
    return ::timeGetTime();
}
#else
std::uint32_t realMilliseconds() {
    using namespace std::chrono;
    const auto now = steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(now).count());
}
#endif
}  // namespace

std::uint32_t timeGetTime() {
    if (!gVirtual.load(std::memory_order_acquire)) return realMilliseconds();
    const double ms = std::floor(gVirtualMs.load(std::memory_order_acquire));
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

void useVirtualClock(std::uint32_t startMs) {
    gVirtualMs.store(startMs);
    gVirtual.store(true, std::memory_order_release);
}

void useRealClock() { gVirtual.store(false, std::memory_order_release); }
bool isVirtualClock() { return gVirtual.load(std::memory_order_acquire); }

void advanceVirtualClock(std::uint32_t ms) {
    double current = gVirtualMs.load();
    while (!gVirtualMs.compare_exchange_weak(current, current + ms)) {
    }
}

void setVirtualClockMs(double ms) { gVirtualMs.store(ms, std::memory_order_release); }
double virtualClockMs() { return gVirtualMs.load(std::memory_order_acquire); }

}  // namespace zemb
