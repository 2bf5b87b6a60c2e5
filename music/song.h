// The in-memory module: patterns of fixed-size cells, instruments with their
// envelopes and note maps, samples as delta-decoded 16-bit data with a guard.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace zemb {

constexpr int kMaxSongLength = 256;       // entries of the order table
constexpr int kMaxChannels = 32;          // channel table and voice pairs
constexpr int kMaxInstruments = 128;      // instrument numbers 1 to 128 in cells
constexpr int kMaxPatternRows = 256;
constexpr int kSamplesPerInstrument = 16;
constexpr int kEnvelopePoints = 12;
constexpr int kNoteCount = 96;
constexpr int kSampleGuardFrames = 8;     // zero entries after the played end
constexpr std::uint8_t kKeyOffNote = 0xFF;

// Loop types of a sample.
constexpr std::uint8_t kLoopNone = 1;
constexpr std::uint8_t kLoopForward = 2;
constexpr std::uint8_t kLoopPingPong = 4;

// Bits of an envelope type.
constexpr std::uint8_t kEnvelopeOn = 1;
constexpr std::uint8_t kEnvelopeSustain = 2;
constexpr std::uint8_t kEnvelopeLoop = 4;

// Bit 0 of the song flags: linear frequency table.
constexpr std::uint16_t kLinearFrequencies = 1;

// One cell of a pattern, 5 bytes as stored.
struct PatternCell {
    std::uint8_t note;             // 0 none, 1..96 a note, 0xFF key-off
    std::uint8_t instrument;       // 0 none, 1..128
    std::uint8_t volume;           // volume column byte
    std::uint8_t effectType;
    std::uint8_t effectParameter;
};
static_assert(sizeof(PatternCell) == 5);

struct Pattern {
    std::int32_t rows = 0;
    // Row by row, channel count cells per row. Trailing all-zero rows may be
    // left out (an empty pattern holds no cells): read cells through patternCell.
    std::vector<PatternCell> cells;
};

struct EnvelopePoint {
    std::uint16_t x;  // ticks
    std::uint16_t y;  // 0..64
};

struct Sample {
    std::vector<std::int16_t> data;  // length + 8 entries, empty when length is 0
    std::uint32_t length = 0;        // in frames
    std::uint32_t loopStart = 0;
    std::uint32_t loopLength = 0;
    std::uint8_t volume = 0;         // 0..64
    std::int8_t finetune = 0;
    std::int32_t panning = 0;        // 0..255
    std::uint8_t loopType = 0;       // kLoopNone, kLoopForward, kLoopPingPong (0 only for the empty sample)
    std::int8_t relativeNote = 0;
};

struct Instrument {
    std::int32_t sampleCount = 0;
    std::array<const Sample*, kSamplesPerInstrument> samples{};  // the rest refer to the empty sample
    std::array<std::uint8_t, kNoteCount> noteToSample{};
    std::array<EnvelopePoint, kEnvelopePoints> volumeEnvelope{};
    std::array<EnvelopePoint, kEnvelopePoints> panningEnvelope{};
    std::uint8_t volumePointCount = 0;
    std::uint8_t panningPointCount = 0;
    std::uint8_t volumeSustain = 0;
    std::uint8_t volumeLoopStart = 0;
    std::uint8_t volumeLoopEnd = 0;
    std::uint8_t panningSustain = 0;
    std::uint8_t panningLoopStart = 0;
    std::uint8_t panningLoopEnd = 0;
    std::uint8_t volumeType = 0;
    std::uint8_t panningType = 0;
    std::uint8_t vibratoType = 0;
    std::uint8_t vibratoSweep = 0;
    std::uint8_t vibratoDepth = 0;
    std::uint8_t vibratoRate = 0;
    std::uint16_t fadeout = 0;       // twice the stored value
    std::unique_ptr<Sample[]> ownSamples;  // storage of the first sampleCount references
};

struct Song;
using TickHandler = void (*)(Song& song);

struct Song {
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;
    std::int32_t framesLeftInTick = 0;
    std::int32_t framesPerTick = 0;
    std::uint16_t songLength = 0;
    std::uint16_t restartPosition = 0;
    std::uint16_t channelCount = 0;
    std::int32_t ordersUsed = 0;
    std::int32_t patternCount = 0;
    std::uint16_t instrumentCount = 0;
    std::uint16_t flags = 0;
    std::uint16_t defaultTempo = 0;
    std::uint16_t defaultBpm = 0;
    std::array<std::uint8_t, kMaxSongLength> orderTable{};
    std::uint8_t initialGlobalVolume = 0;
    // Playback position and timing (the sequencer's).
    std::int32_t globalVolume = 0;
    std::int32_t tick = 0;
    std::int32_t speed = 0;
    std::int32_t bpm = 0;
    std::int32_t row = 0;
    std::int32_t orderPosition = 0;
    std::int32_t nextRow = -1;
    std::int32_t nextOrderPosition = -1;
    TickHandler tickHandler = nullptr;
    // Our additions: what the file said, and how often playback jumped back.
    std::int32_t filePatternCount = 0;
    std::uint32_t loopCount = 0;     // order jumps backwards (song end reached)
};

// The cell of `row` and `channel`; an all-zero cell where the pattern stores none.
const PatternCell& patternCell(const Pattern& pattern, int row, int channel, int channelCount);

// The process-wide records used for out-of-range instrument numbers and map entries.
const Sample& emptySample();
const Instrument& emptyInstrument();

}  // namespace zemb
