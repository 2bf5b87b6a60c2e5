// A small XM module writer for tests and the module generator: modules are
// described as plain records and written as the bytes a tracker would save.
// Fields that let a test break the format on purpose are grouped under "overrides".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zemb {

struct XmCell {
    std::uint8_t note = 0;  // 1..96, 97 key-off
    std::uint8_t instrument = 0;
    std::uint8_t volume = 0;
    std::uint8_t effect = 0;
    std::uint8_t parameter = 0;
};

// How a pattern's cells are stored.
enum class XmCellCoding : std::uint8_t {
    FlagEveryCell,   // a flag byte naming the fields that follow, before every cell
    FlagUnlessFull,  // the same, but a cell with all five fields is stored plain (as trackers save)
    Plain,           // five bytes per cell
};

struct XmPattern {
    int rows = 64;
    int channels = 0;           // set by the module's channel count when 0
    std::vector<XmCell> cells;  // rows x channels once touched
    XmCellCoding coding = XmCellCoding::FlagEveryCell;
    bool empty = false;         // written with packed size 0

    // The cell of a row and channel (the pattern grows to rows x channels).
    XmCell& at(int row, int channel, int channelCount);
};

struct XmEnvelope {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> points;  // (tick, value)
    std::uint8_t type = 0;  // 1 on, 2 sustain, 4 loop
    std::uint8_t sustain = 0;
    std::uint8_t loopStart = 0;
    std::uint8_t loopEnd = 0;
};

struct XmSample {
    std::vector<int> values;  // the PCM values (-128..127, or -32768..32767 when sixteenBit)
    bool sixteenBit = false;
    std::uint8_t loopBits = 0;  // 1 forward, 2 ping-pong (both: ping-pong)
    std::uint32_t loopStart = 0;   // in frames
    std::uint32_t loopLength = 0;  // in frames
    std::uint8_t volume = 64;
    std::int8_t finetune = 0;
    std::uint8_t panning = 128;
    std::int8_t relativeNote = 0;
    std::string name = "sample";  // 22 characters at most are stored
    // Overrides: the length field as stored (bytes), and raw data bytes instead of encoding values.
    std::optional<std::uint32_t> lengthField;
    std::optional<std::vector<std::uint8_t>> rawData;
};

struct XmInstrument {
    std::vector<XmSample> samples;
    std::array<std::uint8_t, 96> noteToSample{};
    XmEnvelope volumeEnvelope;
    XmEnvelope panningEnvelope;
    std::uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
    std::uint16_t fadeout = 0;  // as stored (the player doubles it)
    std::string name = "instrument";  // 22 characters at most are stored
    // Overrides: the header size and the sample count as stored.
    std::optional<std::uint32_t> headerSize;
    std::optional<std::uint16_t> sampleCountField;
};

struct XmModule {
    std::string name = "test";  // 20 characters at most are stored
    std::string tracker = "zemb xm writer";  // the tracker name field, 20 characters
    std::uint16_t channels = 4;
    std::uint16_t restartPosition = 0;
    std::uint16_t flags = 1;  // linear frequencies
    std::uint16_t tempo = 6;
    std::uint16_t bpm = 125;
    std::vector<std::uint8_t> orders{0};
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
    // Overrides of the song header as stored.
    std::optional<std::uint16_t> songLength;
    std::optional<std::uint16_t> patternCount;
    std::optional<std::uint16_t> instrumentCount;
    std::optional<std::uint32_t> headerSize;
};

// The bytes of the module.
std::vector<std::uint8_t> writeXm(const XmModule& module);

// Convenience: one instrument with one 8-bit sample of `values`, note map all 0.
XmInstrument simpleInstrument(std::vector<int> values, std::uint8_t loopBits = 0, std::uint32_t loopStart = 0,
                              std::uint32_t loopLength = 0);

}  // namespace zemb
