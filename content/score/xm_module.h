// The module the generator fills in: header values, patterns of cells and
// instruments with one 8- or 16-bit sample each; written as XM bytes through
// the music writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "music/xm_writer.h"

namespace zemb::xmgen {

struct EnvelopePoint {
    std::uint16_t x, y;  // tick, 0..64
};

struct Instrument {
    std::string name;
    std::vector<std::int16_t> data;  // the sample: -32768..32767, or -128..127 when 8-bit
    bool sixteenBit = true;
    bool loop = false;
    std::uint32_t loopStart = 0, loopLength = 0;  // frames
    std::uint8_t volume = 64;
    std::int8_t finetune = 0;
    std::uint8_t panning = 128;
    std::int8_t relativeNote = 0;
    std::vector<EnvelopePoint> volumeEnvelope;  // empty: off
    int sustainPoint = -1;                       // -1: none
    std::uint16_t fadeout = 0;
    std::uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
};

struct Module {
    std::string name;
    int channels = 8;
    int defaultTempo = 6;  // ticks per row
    int defaultBpm = 125;
    int restartPosition = 0;
    std::vector<std::uint8_t> orders;
    std::vector<XmPattern> patterns;  // rows x channels cells, row by row
    std::vector<Instrument> instruments;
};

// The module as XM file bytes (linear frequency table, cells packed as trackers save them).
std::vector<std::uint8_t> writeXm(const Module& module);

}  // namespace zemb::xmgen
