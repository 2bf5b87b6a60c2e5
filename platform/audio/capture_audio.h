// What the capture output has written so far, for drivers that advance the
// virtual clock and want the audio thread to keep step with it.
#pragma once

#include <cstdint>

namespace zemb {

// PCM bytes appended to the capture WAV file by the current (or last) capture device.
std::uint64_t capturedAudioBytes();

}  // namespace zemb
