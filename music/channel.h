// Channel state and the channel operations the sequencer calls every tick:
// reset from a sample, envelopes, auto-vibrato, and the voice update that
// turns the channel into the pitch, levels and restarts of its pair of voices.
#pragma once

#include <array>
#include <cstdint>

#include "music/mixer.h"
#include "music/song.h"

namespace zemb {

// Update flags of a channel, rebuilt every tick.
constexpr std::uint8_t kUpdatePitch = 1;
constexpr std::uint8_t kUpdateVolume = 2;
constexpr std::uint8_t kUpdatePanning = 4;
constexpr std::uint8_t kUpdateRestart = 8;

struct EnvelopeState {
    std::int32_t tick = 0;
    std::int32_t pointIndex = 0;
    std::int32_t value = 0;   // 16.16
    std::int32_t output = 0;  // 0..64
    std::int32_t slope = 0;   // 16.16 per tick
    std::uint8_t finished = 0;
};

// The parts of an instrument that stepEnvelope reads for one envelope.
struct EnvelopeShape {
    std::uint8_t type;
    std::uint8_t pointCount;
    const EnvelopePoint* points;
    std::uint8_t sustain;
    std::uint8_t loopStart;
    std::uint8_t loopEnd;
};

struct Channel {
    std::uint8_t note = 0;         // 0-based
    std::uint8_t updateFlags = 0;
    Voice* voice = nullptr;
    std::int32_t period = 0;       // 1/64 semitone units
    std::int32_t volume = 0;       // 0..64
    std::int32_t panning = 0;      // nominally 0..255
    std::int32_t periodOffset = 0;
    EnvelopeState volumeEnvelope;
    EnvelopeState panningEnvelope;
    std::int32_t fadeoutVolume = 0;   // 65536 down to 0
    std::int32_t vibratoPosition = 0;
    std::int32_t vibratoSweepCounter = 0;
    std::uint8_t keyReleased = 0;
    std::uint8_t instrument = 0;      // 0-based
    std::int32_t notePeriod = 0;
    std::uint8_t retrigVolumeChange = 0;
    std::uint8_t retrigInterval = 0;
    std::uint8_t fineSlideMemory = 0;
};

// The process-wide channel table.
std::array<Channel, kMaxChannels>& channels();

// The volume and panning envelopes of an instrument in stepEnvelope's shape.
EnvelopeShape volumeShape(const Instrument& instrument);
EnvelopeShape panningShape(const Instrument& instrument);

// A cell names an instrument: volume, panning, envelopes, fadeout and vibrato restart.
void resetFromSample(Channel& channel, const Sample& sample);
// One tick of an envelope; `flag` (volume or panning) is set in the update flags.
void stepEnvelope(Channel& channel, EnvelopeState& state, const EnvelopeShape& shape, std::uint8_t flag);
// One tick of the instrument's auto-vibrato, added to the period offset.
void applyAutoVibrato(Channel& channel, const Instrument& instrument);
// The auto-vibrato wave of `type` at `position` (0..255).
int autoVibratoWave(int type, int position);
// Writes the channel's voice from its flags: restart, volume, panning, pitch.
void updateVoice(Channel& channel, const Sample& sample, const Song& song);

}  // namespace zemb
