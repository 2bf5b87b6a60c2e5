// The mixer's inner work for one voice: passes between boundaries, ramps,
// loops and sample ends, and the float-to-PCM conversion.
#pragma once

#include <cstdint>

#include "music/mixer.h"

namespace zemb {

// Frames from the voice's position to its next loop end, loop start or sample
// end; false when none lies within reach of this pass.
bool framesToBoundary(const Voice& voice, std::uint64_t& frames);
// Starts a new ramp from the current levels towards the targets.
void evaluateRamp(Voice& voice, int rampLength);
// The loop or end at a boundary; false when the voice stopped.
bool handleBoundary(Voice& voice);
// Adds n frames of one voice to `destination`, pass by pass.
void mixVoice(Voice& voice, float* destination, int n, int rampLength);

}  // namespace zemb
