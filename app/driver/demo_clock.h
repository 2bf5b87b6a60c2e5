// The demo's time base and the timeline state shared with the main thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace zemb {

// Clock units per millisecond: one unit is 0.5 s.
constexpr float kClockScale = 0.002f;

// Elapsed milliseconds since the last restart, times 0.002. Starts restart-pending:
// the first reading after construction or restart() takes the current time as start.
class DemoClock {
public:
    // Current reading in clock units (0 on the first reading after a restart).
    float read();
    // Makes a restart pending; the next reading starts the clock anew (and ends a hold).
    void restart() {
        held_.store(false, std::memory_order_release);
        start_.store(kPending, std::memory_order_release);
    }
    // Every reading gives `units` until the next setReading, restart or release (the preview's pause).
    void hold(float units) {
        heldUnits_.store(units, std::memory_order_release);
        held_.store(true, std::memory_order_release);
    }
    void release() { held_.store(false, std::memory_order_release); }
    bool held() const { return held_.load(std::memory_order_acquire); }
    bool restartPending() const { return start_.load(std::memory_order_acquire) == kPending; }
    // Moves the start so that a reading now gives `units` (the preview's seek and pause).
    void setReading(float units);

private:
    static constexpr std::int64_t kPending = -1;
    std::atomic<std::int64_t> start_{kPending};  // millisecond count, or kPending
    std::atomic<bool> held_{false};
    std::atomic<float> heldUnits_{0.0f};
};

// Timeline state, written by the demo thread and by skipPart on the main thread.
// Each member is one word, always written whole; no locks.
struct Timeline {
    std::atomic<std::int32_t> partIndex{0};      // 0..5
    std::atomic<std::uint32_t> frameCounter{0};  // frames since the last clock restart
    std::atomic<std::uint8_t> loadingDone{0};    // 1 once content and music are ready
    DemoClock clock;
};

// The process-wide timeline.
Timeline& timeline();
// Resets the timeline to its initial state (tests).
void resetTimeline();

// Space key: next part (6 wraps to 1), clock restarted, frame counter 0.
// Leaves the run-through counter alone.
void skipPart();

}  // namespace zemb
