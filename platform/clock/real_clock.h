// The real millisecond clock behind timeGetTime, given by the platform's
// clock backend (chrono/: the C++ steady clock; winmm/: WinMM's timer).
#pragma once

#include <cstdint>

namespace zemb {

// Milliseconds since some fixed moment, wrapping at 2^32.
std::uint32_t realMilliseconds();

}  // namespace zemb
