// The capture's clock arithmetic: frame times, frames per part, sound bytes.
#pragma once

#include <cstdint>

#include "app/run/options.h"

namespace zemb {

// Virtual time of frame `frame` in milliseconds: frame x 1000 / fps, exact when whole.
double captureFrameTimeMs(std::int64_t frame, int fps);
// Frames one part lasts at `fps` (the first frame whose clock reads 12.5 s switches).
std::int64_t captureFramesPerPart(int fps);
// Frames the capture will make: to the demo's end from the start part, or S seconds' worth.
std::int64_t captureFrameCount(const CaptureOptions& options);
// PCM bytes the capture output has written once the clock is `ms` past the music's start.
std::uint64_t captureAudioBytesAt(double ms);

}  // namespace zemb
