// The full-screen gamma ramp computed every frame: a moving stretch of a
// rectified sine per channel, random noise in the second run-through, and
// fades at both ends of each part.
#pragma once

#include "platform/d3d/d3d8_types.h"

namespace zemb {

class DemoClock;

// Source of clock readings; the ramp reads it anew for every channel of every entry.
struct ClockReader {
    float (*read)(void* context);
    void* context;
};

// Fills `ramp`. secondPass: replace the sine values by rand() draws (red, green, blue).
void computeGammaRamp(D3DGAMMARAMP& ramp, ClockReader clock, bool secondPass);

// The ramp that leaves every level as it is (entry i = i x 257).
void identityGammaRamp(D3DGAMMARAMP& ramp);

// A reader of the given DemoClock.
ClockReader clockReader(DemoClock& clock);

}  // namespace zemb
