/*
 * timeGetTime reads either the real clock or a virtual millisecond count held as a double, chosen
 * by an atomic flag. useVirtualClock stores the start value before it publishes the flag with
 * release, so any reader that sees the flag also sees that value.
 */
#include "platform/clock/clock.h"

#include <atomic>
#include <cmath>

#include "platform/clock/real_clock.h"

namespace zemb {

namespace {
std::atomic<bool> gVirtual{false};
std::atomic<double> gVirtualMs{0.0};
}  // namespace

std::uint32_t timeGetTime() {
    if (!gVirtual.load(std::memory_order_acquire)) return realMilliseconds();
    const double ms = std::floor(gVirtualMs.load(std::memory_order_acquire));
    // Going through 64 bits makes large counts wrap modulo 2^32 like the real clock: 4294967296.7
    // floors to 4294967296, then becomes 0.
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
    // A failed compare reloads `current`, so advances made at the same time from several threads
    // all add up.
    while (!gVirtualMs.compare_exchange_weak(current, current + ms)) {
    }
}

void setVirtualClockMs(double ms) { gVirtualMs.store(ms, std::memory_order_release); }
double virtualClockMs() { return gVirtualMs.load(std::memory_order_acquire); }

}  // namespace zemb
