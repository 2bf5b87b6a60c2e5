// The millisecond timer (timeGetTime): real milliseconds by default, or a
// virtual clock that capture and tests advance explicitly.
#pragma once

#include <cstdint>

namespace zemb {

// Milliseconds of the current source, as an unsigned 32-bit count that wraps.
std::uint32_t timeGetTime();

// Switches the process to the virtual clock, starting at `startMs`.
void useVirtualClock(std::uint32_t startMs = 0);
// Switches back to the real clock.
void useRealClock();
bool isVirtualClock();
// Advances the virtual clock by whole milliseconds.
void advanceVirtualClock(std::uint32_t ms);
// Sets the virtual clock; with fractional milliseconds it keeps the remainder,
// so that frames of 1000/N ms add up exactly.
void setVirtualClockMs(double ms);
double virtualClockMs();

}  // namespace zemb
