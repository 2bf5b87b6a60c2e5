// The process-wide pseudo-random generator (srand/rand). Deterministic on
// every platform: a 32-bit linear congruential state, initially 1. Never the
// C library's rand. Used on the demo thread only.
#pragma once

#include <cstdint>

namespace zemb {

// Sets the state to `seed`.
void srand(std::uint32_t seed);
// state = state * 1103515245 + 12345 (mod 2^32); returns (state >> 16) & 0x7FFF.
int rand();
// The raw state, for tests and save/restore around a draw.
std::uint32_t randState();
void setRandState(std::uint32_t state);

}  // namespace zemb
