/*
 * Serializes a Module into XM bytes: writeXm writes the song header and a 256-entry order table,
 * then each pattern through writePattern and each instrument through writeInstrument, all appended
 * to one little-endian Bytes buffer. Each instrument carries one 16-bit sample, written
 * delta-coded right after its headers.
 */
#include "tools/xmgen/xm_module.h"

#include <algorithm>
#include <cstring>

namespace zemb::xmgen {

namespace {

class Bytes {
public:
    void u8(int v) { b.push_back(static_cast<std::uint8_t>(v)); }
    void u16(int v) {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32(std::uint32_t v) {
        u16(static_cast<int>(v & 0xFFFF));
        u16(static_cast<int>(v >> 16));
    }
    // Strings longer than width are cut and shorter ones zero-padded, so a string of exactly width
    // bytes gets no terminator.
    void text(const std::string& s, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) u8(i < s.size() ? s[i] : 0);
    }
    void zeros(std::size_t n) { b.insert(b.end(), n, 0); }
    std::vector<std::uint8_t> b;
};

// A cell packed: a flag byte naming the fields that follow, unless all five follow.
void packCell(Bytes& out, const Cell& c) {
    const std::uint8_t fields[5] = {c.note, c.instrument, c.volume, c.effect, c.param};
    int mask = 0;
    for (int i = 0; i < 5; ++i)
        if (fields[i]) mask |= 1 << i;
    // Example: a cell with only note 49 and instrument 1 gives mask 3, written as 0x83, 49, 1; an
    // empty cell is the single byte 0x80.
    if (mask == 31) {
        for (auto f : fields) out.u8(f);
        return;
    }
    out.u8(0x80 | mask);
    for (int i = 0; i < 5; ++i)
        if (mask & (1 << i)) out.u8(fields[i]);
}

void writePattern(Bytes& out, const Pattern& p, int channels) {
    Bytes packed;
    for (int i = 0; i < p.rows * channels; ++i) packCell(packed, p.cells[i]);
    // The pattern header length 9 counts this field, the packing byte, the row count and the
    // packed size.
    out.u32(9);
    out.u8(0);
    out.u16(p.rows);
    out.u16(static_cast<int>(packed.b.size()));
    out.b.insert(out.b.end(), packed.b.begin(), packed.b.end());
}

void writeInstrument(Bytes& out, const Instrument& ins) {
    constexpr std::uint32_t kHeaderSize = 263;  // with one sample
    out.u32(kHeaderSize);
    out.text(ins.name, 22);
    out.u8(0);
    out.u16(1);
    out.u32(40);
    out.zeros(96);  // every note plays sample 0
    const auto& env = ins.volumeEnvelope;
    for (int i = 0; i < 12; ++i) {
        out.u16(i < static_cast<int>(env.size()) ? env[i].x : 0);
        out.u16(i < static_cast<int>(env.size()) ? env[i].y : 0);
    }
    out.zeros(48);  // panning envelope
    out.u8(static_cast<int>(env.size()));
    out.u8(0);
    out.u8(std::max(ins.sustainPoint, 0));
    out.u8(0);
    out.u8(0);
    out.u8(0);
    out.u8(0);
    out.u8(0);
    // The envelope is enabled only with at least two points, and sustain adds bit 1: three points
    // with sustainPoint 1 give type 3, while one point gives 0 even with a sustain point.
    int type = env.size() >= 2 ? 1 : 0;
    if (type && ins.sustainPoint >= 0) type |= 2;
    out.u8(type);
    out.u8(0);
    out.u8(ins.vibratoType);
    out.u8(ins.vibratoSweep);
    out.u8(ins.vibratoDepth);
    out.u8(ins.vibratoRate);
    out.u16(ins.fadeout);
    // 241 bytes of the instrument header have been written by this point, so these zeros bring it
    // to the declared 263.
    out.zeros(kHeaderSize - 241);  // reserved, up to the header size
    // Sample header: lengths in bytes for 16-bit data.
    out.u32(static_cast<std::uint32_t>(ins.data.size() * 2));
    out.u32(ins.loop ? ins.loopStart * 2 : 0);
    out.u32(ins.loop ? ins.loopLength * 2 : 0);
    out.u8(ins.volume);
    out.u8(static_cast<std::uint8_t>(ins.finetune));
    out.u8((ins.loop ? 1 : 0) | 0x10);
    out.u8(ins.panning);
    out.u8(static_cast<std::uint8_t>(ins.relativeNote));
    out.u8(0);
    out.text(ins.name, 22);
    std::int16_t previous = 0;
    for (std::int16_t s : ins.data) {
        // Each value is stored as the difference from the one before, wrapping mod 65536: data
        // 100, 90 is written as 100 then 0xFFF6.
        out.u16(static_cast<std::uint16_t>(s - previous));
        previous = s;
    }
}

}  // namespace

std::vector<std::uint8_t> writeXm(const Module& m) {
    Bytes out;
    out.text("Extended Module: ", 17);
    out.text(m.name, 20);
    out.u8(0x1A);
    out.text("zemb xmgen", 20);
    out.u16(0x0104);
    // 276 is the header size counted from this field on: 4 bytes here, eight 16-bit fields, then
    // the 256-byte order table.
    out.u32(276);
    out.u16(static_cast<int>(m.orders.size()));
    out.u16(m.restartPosition);
    out.u16(m.channels);
    out.u16(static_cast<int>(m.patterns.size()));
    out.u16(static_cast<int>(m.instruments.size()));
    out.u16(1);  // linear frequency table
    out.u16(m.defaultTempo);
    out.u16(m.defaultBpm);
    for (int i = 0; i < 256; ++i) out.u8(i < static_cast<int>(m.orders.size()) ? m.orders[i] : 0);
    for (const Pattern& p : m.patterns) writePattern(out, p, m.channels);
    for (const Instrument& ins : m.instruments) writeInstrument(out, ins);
    return out.b;
}

}  // namespace zemb::xmgen
