// SoftwareMixer: the voice table and the two output rings. Voices are
// resampled with linear interpolation from a 32.32 position, looped, ramped
// over 128 frames and summed into the float ring; blocks are then converted
// to 16-bit stereo PCM in the ring that the sound device plays.
#pragma once

#include <array>
#include <cstdint>

#include "music/song.h"

namespace zemb {

constexpr int kVoiceCount = 256;
constexpr int kMixedVoices = 64;
constexpr std::int32_t kForward = 1;
constexpr std::int32_t kBackward = 2;
constexpr int kBufferLengthMs = 1000;  // the ring holds twice this

struct Voice {
    std::int32_t index = 0;
    std::int32_t volume = 0;            // 0..127
    std::int32_t panning = 0;           // 0..255
    const Sample* sample = nullptr;     // null while idle
    std::int32_t leftTarget = 0;        // 0..127
    std::int32_t rightTarget = 0;
    std::uint64_t position = 0;         // 32.32 sample frames
    std::uint64_t step = 0;             // 32.32 frames per output frame
    std::int32_t direction = kForward;
    std::int32_t leftSnapshot = 0;      // targets at the last ramp evaluation
    std::int32_t rightSnapshot = 0;
    std::int32_t leftLevel = 0;         // 8.8 of the 0..255 level scale
    std::int32_t rightLevel = 0;
    float leftIncrement = 0.0f;         // gain change per frame while ramping
    float rightIncrement = 0.0f;
    std::int32_t rampFramesRemaining = 0;
};

struct MixerConfig {
    std::int32_t rate = 0;
    std::int32_t rampLength = 0;   // 128 at 44,100 Hz
    std::int32_t blockFrames = 0;  // 884 at 44,100 Hz; 0 while not configured
    std::int32_t ringFrames = 0;   // 88,400 at 44,100 Hz
    std::int32_t blocks = 0;       // 100
};

// The process-wide voice table (entries 0 to 63 are mixed).
std::array<Voice, kVoiceCount>& voices();
// Clears all voices, then gives each its index and the forward direction.
void resetVoices();

// Configures the mixer for an output rate and resets the voices.
void configureMixer(std::int32_t rate);
const MixerConfig& mixerConfig();
// The output rate that pitch and tempo use: the one recorded when the device
// was opened, 44,100 until then (never 0).
std::int32_t outputRate();
void setOutputRate(std::int32_t rate);
// The mixer back to its unconfigured state, rings released (tests).
void resetMixer();

// Allocates both rings (zeroed) for the configured size; false when not configured.
bool allocateRings();
void releaseFloatRing();
void releasePcmRing();
bool floatRingAllocated();
std::int16_t* pcmRing();          // ringFrames x 2 samples, or null
const float* floatRing();         // 16-byte aligned, or null
std::int32_t pcmRingBytes();

// The block that mixBlock fills next.
int ringIndex();
void setRingIndex(int index);

// The song whose ticks mixBlock runs; null for none.
Song* currentSong();
void setCurrentSong(Song* song);

// Fills the block at the ring index with the next block of music, advances the index.
void mixBlock();
// Mixes the current song for the whole blocks that fit in `seconds` and
// throws the sound away: the song, channels and voices end where playback
// would be then. Returns the frames of `seconds` past those blocks (less than
// a block: where the sound starts inside the next one). Needs the rings
// allocated; leaves the ring index where it ends.
int mixSilently(double seconds);
// Adds n frames of every active voice to `destination` (interleaved left, right).
void mixVoices(float* destination, int n);
// Converts 2 x frames floats to 16-bit samples: round to even, saturate.
void convertToPcm(std::int16_t* destination, const float* source, int frames);

}  // namespace zemb
