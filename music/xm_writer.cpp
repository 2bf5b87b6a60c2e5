/*
 * Serialises an XmModule into the byte layout of an XM file: the song header, a 256-entry order
 * table, each pattern, then each instrument with its sample headers followed by its sample data.
 * Bytes is the little-endian append buffer that every writer below shares. The pattern and
 * instrument writers build their parts in a fixed order. Sizes and counts are derived from the
 * records unless an optional override field supplies the stored value instead.
 */
#include "music/xm_writer.h"

#include <algorithm>

namespace zemb {

namespace {

class Bytes {
public:
    // Each write appends; u16 and u32 split the value into little-endian bytes, so u16(0x0104)
    // stores 0x04 then 0x01.
    void u8(unsigned v) { out_.push_back(static_cast<std::uint8_t>(v)); }
    void u16(unsigned v) {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // Fixed-width field: copies at most size characters and pads the rest with zero bytes, so a
    // longer string is cut off.
    void text(const std::string& s, size_t size) {
        for (size_t i = 0; i < size; ++i) u8(i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
    }
    void zeros(size_t n) { out_.insert(out_.end(), n, 0); }
    void append(const std::vector<std::uint8_t>& b) { out_.insert(out_.end(), b.begin(), b.end()); }
    size_t size() const { return out_.size(); }
    std::vector<std::uint8_t> take() { return std::move(out_); }

private:
    std::vector<std::uint8_t> out_;
};

void writeCell(Bytes& out, const XmCell& c, XmCellCoding coding) {
    const std::uint8_t fields[5] = {c.note, c.instrument, c.volume, c.effect, c.parameter};
    // Bit 7 marks a packed cell; bits 0..4 are set for each nonzero field in the order note,
    // instrument, volume, effect, parameter, so a cell with only a note and an effect gives 0x89.
    unsigned flags = 0x80;
    for (int i = 0; i < 5; ++i)
        if (fields[i]) flags |= 1u << i;
    // A cell whose five fields are all nonzero has flags 0x9F; under FlagUnlessFull it is written
    // as five plain bytes instead.
    if (coding == XmCellCoding::Plain || (coding == XmCellCoding::FlagUnlessFull && flags == 0x9F)) {
        for (std::uint8_t f : fields) out.u8(f);
        return;
    }
    // Zero fields are left out after the flag byte, so an all-empty cell becomes the single byte
    // 0x80.
    out.u8(flags);
    for (int i = 0; i < 5; ++i)
        if (fields[i]) out.u8(fields[i]);
}

// Cells are laid out row by row; positions past the end of cells are written as empty cells, and
// the channels argument, not p.channels, sets the row width.
void writePattern(Bytes& out, const XmPattern& p, int channels) {
    Bytes data;
    if (!p.empty)
        for (int i = 0; i < p.rows * channels; ++i)
            writeCell(data, static_cast<size_t>(i) < p.cells.size() ? p.cells[static_cast<size_t>(i)] : XmCell{},
                      p.coding);
    // Pattern header: its own length 9 (4 + 1 + 2 + 2 bytes), packing type 0, the row count, and
    // the packed data size, which is 0 for an empty pattern.
    out.u32(9);
    out.u8(0);
    out.u16(static_cast<unsigned>(p.rows));
    out.u16(static_cast<unsigned>(data.size()));
    out.append(data.take());
}

void writeEnvelopePoints(Bytes& out, const XmEnvelope& e) {
    // Always twelve (tick, value) pairs, 48 bytes: missing points are padded with zeros and points
    // past twelve are not written.
    for (size_t i = 0; i < 12; ++i) {
        const auto point = i < e.points.size() ? e.points[i] : std::pair<std::uint16_t, std::uint16_t>{0, 0};
        out.u16(point.first);
        out.u16(point.second);
    }
}

std::vector<std::uint8_t> sampleData(const XmSample& s) {
    // The override skips encoding and stores the given bytes as they are.
    if (s.rawData) return *s.rawData;
    Bytes out;
    int previous = 0;
    // Values are stored as differences from the previous value, starting from 0, wrapped to 8 or
    // 16 bits: values 10, 12, 5 give bytes 0x0A, 0x02, 0xF9.
    for (int v : s.values) {
        const int delta = v - previous;
        previous = v;
        if (s.sixteenBit) out.u16(static_cast<unsigned>(delta) & 0xFFFF);
        else out.u8(static_cast<unsigned>(delta) & 0xFF);
    }
    return out.take();
}

void writeSampleHeader(Bytes& out, const XmSample& s, size_t dataBytes) {
    // Loop start and length are kept in frames but stored in bytes, so a 16-bit sample with
    // loopStart 100 stores 200.
    const std::uint32_t unit = s.sixteenBit ? 2 : 1;
    out.u32(s.lengthField.value_or(static_cast<std::uint32_t>(dataBytes)));
    out.u32(s.loopStart * unit);
    out.u32(s.loopLength * unit);
    out.u8(s.volume);
    out.u8(static_cast<std::uint8_t>(s.finetune));
    // Bit 4 of the type byte marks 16-bit data alongside the loop bits.
    out.u8(s.loopBits | (s.sixteenBit ? 0x10 : 0));
    out.u8(s.panning);
    out.u8(static_cast<std::uint8_t>(s.relativeNote));
    // One reserved byte before the 22-byte name, which brings the header to the 40 bytes that
    // writeInstrument declares as the sample header size.
    out.u8(0);
    out.text(s.name, 22);
}

void writeInstrument(Bytes& out, const XmInstrument& ins) {
    const bool hasSamples = !ins.samples.empty();
    // 29 covers the bytes up to and including the sample count; with samples the extended part
    // brings it to 263 (29 + 4 + 96 + 48 + 48 + 14 + 2 + 22).
    out.u32(ins.headerSize.value_or(hasSamples ? 263 : 29));
    out.text(ins.name, 22);
    out.u8(0);
    out.u16(ins.sampleCountField.value_or(static_cast<std::uint16_t>(ins.samples.size())));
    // An instrument without samples ends right after its sample count.
    if (!hasSamples) return;
    out.u32(40);
    for (std::uint8_t k : ins.noteToSample) out.u8(k);
    writeEnvelopePoints(out, ins.volumeEnvelope);
    writeEnvelopePoints(out, ins.panningEnvelope);
    const XmEnvelope& v = ins.volumeEnvelope;
    const XmEnvelope& p = ins.panningEnvelope;
    // Fourteen single bytes: the two point counts, the sustain and loop indices, the envelope
    // types and the four vibrato settings, in this stored order.
    for (unsigned b : {unsigned(v.points.size()), unsigned(p.points.size()), unsigned(v.sustain),
                       unsigned(v.loopStart), unsigned(v.loopEnd), unsigned(p.sustain), unsigned(p.loopStart),
                       unsigned(p.loopEnd), unsigned(v.type), unsigned(p.type), unsigned(ins.vibratoType),
                       unsigned(ins.vibratoSweep), unsigned(ins.vibratoDepth), unsigned(ins.vibratoRate)})
        out.u8(b);
    out.u16(ins.fadeout);
    out.zeros(22);
    // Each sample is encoded first so its header can carry the data length; because all headers
    // precede all data, the encoded data is held until the headers are written.
    std::vector<std::vector<std::uint8_t>> data;
    for (const XmSample& s : ins.samples) {
        data.push_back(sampleData(s));
        writeSampleHeader(out, s, data.back().size());
    }
    for (const auto& d : data) out.append(d);
}

}  // namespace

// Grows cells to rows x channelCount and returns the row-major cell: row 2, channel 1 with 4
// channels is index 9.
XmCell& XmPattern::at(int row, int channel, int channelCount) {
    channels = channelCount;
    cells.resize(static_cast<size_t>(rows) * static_cast<size_t>(channelCount));
    return cells[static_cast<size_t>(row) * static_cast<size_t>(channelCount) + static_cast<size_t>(channel)];
}

std::vector<std::uint8_t> writeXm(const XmModule& m) {
    Bytes out;
    out.text("Extended Module: ", 17);
    out.text(m.name, 20);
    out.u8(0x1A);
    out.text(m.tracker, 20);
    out.u16(0x0104);
    // 276 counts the header size field itself, eight words and the 256-byte order table.
    out.u32(m.headerSize.value_or(276));
    out.u16(m.songLength.value_or(static_cast<std::uint16_t>(m.orders.size())));
    out.u16(m.restartPosition);
    out.u16(m.channels);
    out.u16(m.patternCount.value_or(static_cast<std::uint16_t>(m.patterns.size())));
    out.u16(m.instrumentCount.value_or(static_cast<std::uint16_t>(m.instruments.size())));
    out.u16(m.flags);
    out.u16(m.tempo);
    out.u16(m.bpm);
    // The order table is always 256 bytes: unused entries are 0 and orders past 256 are dropped.
    for (size_t i = 0; i < 256; ++i) out.u8(i < m.orders.size() ? m.orders[i] : 0);
    for (const XmPattern& p : m.patterns) writePattern(out, p, m.channels);
    for (const XmInstrument& ins : m.instruments) writeInstrument(out, ins);
    return out.take();
}

// Every other field keeps its default: one 8-bit sample, a note map of all zeros and empty
// envelopes.
XmInstrument simpleInstrument(std::vector<int> values, std::uint8_t loopBits, std::uint32_t loopStart,
                              std::uint32_t loopLength) {
    XmInstrument ins;
    XmSample s;
    s.values = std::move(values);
    s.loopBits = loopBits;
    s.loopStart = loopStart;
    s.loopLength = loopLength;
    ins.samples.push_back(std::move(s));
    return ins;
}

}  // namespace zemb
