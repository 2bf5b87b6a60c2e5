// How every run mode starts a run: the driver on the process-wide device, its
// clear flags from the depth buffer, the content's geometry detail from the
// device set-up, the music and the timeline at the start position.
#pragma once

#include <memory>

namespace zemb {

class DemoDriver;
class DemoRuntime;

// Where the music stands when part `part` (1..6) has played `seconds`: the
// parts follow one another every 12.5 s from the music's start.
double musicSecondsAt(int part, double seconds);

// Where a run begins: part 1..6, `seconds` into it (0: the part's start).
struct RunStart {
    int part = 1;
    double seconds = 0;

    // The music's position at the start, in seconds into the module.
    double musicSeconds() const { return musicSecondsAt(part, seconds); }
    // The clock's reading at the start, in clock units (0: restart pending).
    float clockUnits() const { return static_cast<float>(seconds * 2.0); }
};

// Makes the run's driver for `runtime` on the process-wide device (after the
// device set-up): no stencil clear when the depth buffer has no stencil, the
// content built at the device's geometry detail, the music to start at `start`,
// the timeline already at the start part (its clock restart-pending).
std::unique_ptr<DemoDriver> prepareRun(DemoRuntime& runtime, const RunStart& start);

// The driver's start sequence (content, music player, music), then the
// timeline at `start`: its part, the clock at its reading, no frames yet.
void beginRun(DemoDriver& driver, const RunStart& start);

}  // namespace zemb
