// A small XM module model and its writer: what the generator fills in and the
// bytes of the file (header, packed patterns, instruments with one 16-bit
// sample each, delta-coded).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zemb::xmgen {

struct Cell {
    std::uint8_t note = 0;        // 1..96, 97 key-off, 0 none
    std::uint8_t instrument = 0;  // 1-based, 0 none
    std::uint8_t volume = 0;      // volume column byte
    std::uint8_t effect = 0;
    std::uint8_t param = 0;
};

struct Pattern {
    int rows = 64;
    std::vector<Cell> cells;  // rows × channels, row by row
};

struct EnvelopePoint {
    std::uint16_t x, y;  // tick, 0..64
};

struct Instrument {
    std::string name;
    std::vector<std::int16_t> data;  // the sample, 16-bit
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
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;
};

// The module as XM file bytes (linear frequency table).
std::vector<std::uint8_t> writeXm(const Module& module);

}  // namespace zemb::xmgen
