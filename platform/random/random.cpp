/*
 * A 32-bit linear congruential generator whose one global state, initially 1, is shared by all
 * four functions.
 */
#include "platform/random/random.h"

namespace zemb {

namespace {
std::uint32_t gState = 1;
}

void srand(std::uint32_t seed) { gState = seed; }

int rand() {
    gState = gState * 1103515245u + 12345u;
    // Takes bits 16..30 of the new state, so 0..32767; from state 1, the first call gives 16838.
    return static_cast<int>((gState >> 16) & 0x7FFFu);
}

std::uint32_t randState() { return gState; }
void setRandState(std::uint32_t state) { gState = state; }

}  // namespace zemb
