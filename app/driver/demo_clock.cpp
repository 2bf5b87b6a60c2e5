#include "app/driver/demo_clock.h"

#include <algorithm>

#include "platform/clock/clock.h"

namespace zemb {

float DemoClock::read() {
    if (held_.load(std::memory_order_acquire)) return heldUnits_.load(std::memory_order_acquire);
    const std::uint32_t now = timeGetTime();
    std::int64_t start = start_.load(std::memory_order_acquire);
    if (start == kPending) {
        // Only a pending start is replaced; a concurrent restart wins the next reading.
        if (start_.compare_exchange_strong(start, now, std::memory_order_acq_rel)) start = now;
        if (start == kPending) return 0.0f;
    }
    // Unsigned 32-bit difference: a wrap of the millisecond counter is harmless.
    const std::uint32_t elapsed = now - static_cast<std::uint32_t>(start);
    return static_cast<float>(elapsed) * kClockScale;
}

void DemoClock::setReading(float units) {
    const auto elapsed = static_cast<std::uint32_t>(std::max(0.0f, units) / kClockScale + 0.5f);
    held_.store(false, std::memory_order_release);
    start_.store(static_cast<std::uint32_t>(timeGetTime() - elapsed), std::memory_order_release);
}

namespace {
Timeline gTimeline;
}

Timeline& timeline() { return gTimeline; }

void resetTimeline() {
    gTimeline.partIndex.store(0);
    gTimeline.frameCounter.store(0);
    gTimeline.loadingDone.store(0);
    gTimeline.clock.restart();
}

void skipPart() {
    Timeline& tl = gTimeline;
    const std::int32_t next = tl.partIndex.load() + 1;
    tl.partIndex.store(next >= 6 ? 0 : next);  // stored once, already wrapped
    tl.clock.restart();
    tl.frameCounter.store(0);
}

}  // namespace zemb
