#include "app/run/capture_timing.h"

#include <algorithm>
#include <cmath>

#include "app/driver/demo_driver.h"

namespace zemb {

namespace {
constexpr double kSampleRate = 44100.0;  // sample frames per second of the music
}

double captureFrameTimeMs(std::int64_t frame, int fps) {
    return static_cast<double>(frame) * 1000.0 / static_cast<double>(fps);
}

std::int64_t captureFramesPerPart(int fps) {
    // The smallest k with k x 1000 / fps >= 12500.
    return (12500LL * fps + 999) / 1000;
}

std::int64_t captureFrameCount(const CaptureOptions& options) {
    const std::int64_t parts = kPartCount * kRunThroughs - (options.startPart - 1);
    const std::int64_t toEnd = parts * captureFramesPerPart(options.fps);
    if (options.seconds <= 0) return toEnd;
    const auto limited = static_cast<std::int64_t>(std::llround(options.seconds * options.fps));
    return std::max<std::int64_t>(1, std::min(limited, toEnd));
}

std::uint64_t captureAudioBytesAt(double ms) {
    if (ms <= 0) return 0;
    // Whole sample frames of 4 bytes, with the capture output's rounding tolerance.
    return static_cast<std::uint64_t>(std::floor(ms * kSampleRate / 1000.0 + 1e-6)) * 4;
}

}  // namespace zemb
