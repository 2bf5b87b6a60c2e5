// A module written byte by byte from the XM layout (not through our writer):
// the loader must read every field from its own offset, and the writer must
// produce exactly these bytes from the same description.
#include <cstring>

#include "music_fixture.h"

namespace zemb::test {
namespace {

// Little-endian byte building, as the XM layout stores every value.
struct ByteBuilder {
    std::vector<std::uint8_t> out;
    ByteBuilder& u8(unsigned v) {
        out.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    ByteBuilder& u16(unsigned v) { return u8(v & 0xFF).u8(v >> 8); }
    ByteBuilder& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    ByteBuilder& text(const char* s, size_t size) {
        const size_t n = std::strlen(s);
        for (size_t i = 0; i < size; ++i) u8(i < n ? static_cast<unsigned char>(s[i]) : 0);
        return *this;
    }
    ByteBuilder& bytes(std::initializer_list<unsigned> values) {
        for (unsigned v : values) u8(v);
        return *this;
    }
};

// Offsets in the module below, counted from the layout.
constexpr size_t kSongHeaderAt = 60;   // header size, then the song fields
constexpr size_t kOrderTableAt = 80;
constexpr size_t kFirstPatternAt = 60 + 276;

// The hand-made module: 3 channels, 3 orders (1 0 1; a stray 7 after them),
// restart 1, tempo 5, BPM 140; pattern 0 of 5 rows mixing plain and packed
// cells, pattern 1 of 16 rows stored empty; instrument 1 with envelopes,
// auto-vibrato, fadeout, an 8-bit forward-looped sample and a 16-bit
// ping-pong sample; instrument 2 without samples.
std::vector<std::uint8_t> handMadeModule() {
    ByteBuilder b;
    b.text("Extended Module: ", 17).text("hand", 20).u8(0x1A).text("zemb xm writer", 20).u16(0x0104);
    b.u32(276);                  // header size, counted from offset 60
    b.u16(3).u16(1).u16(3);      // song length, restart position, channels
    b.u16(2).u16(2).u16(1);      // patterns, instruments, flags (linear)
    b.u16(5).u16(140);           // tempo, BPM
    b.bytes({1, 0, 1, 7});       // order table: the fourth entry lies past the song length
    for (int i = 4; i < 256; ++i) b.u8(0);

    // Pattern 0: 5 rows x 3 channels, 32 bytes of cells.
    b.u32(9).u8(0).u16(5).u16(32);
    b.bytes({49, 1, 0x40, 0x0D, 0x10, 0x89, 96, 0x0F, 0x80});  // plain cell; note + effect; empty
    b.bytes({0x96, 2, 0x41, 0x33, 0x81, 97, 0x98, 0x1B, 0x91});  // instrument + volume + parameter; key-off; effect
    b.bytes({0x82, 200, 1, 128, 0xFF, 0xFF, 0xFF, 0x80});        // instrument 200; plain cell of extremes; empty
    b.bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x80});               // rows 3 and 4 empty
    // Pattern 1: 16 rows, no data.
    b.u32(9).u8(0).u16(16).u16(0);

    // Instrument 1: 263-byte header, 2 samples.
    b.u32(263).text("lead", 22).u8(0).u16(2).u32(40);
    for (int note = 0; note < 96; ++note) b.u8(note < 48 ? 0 : 1);
    const unsigned volumePoints[12][2] = {{0, 64}, {10, 40}, {25, 8}};
    const unsigned panningPoints[12][2] = {{0, 32}, {5, 0}, {20, 64}, {40, 48}};
    for (const auto& p : volumePoints) b.u16(p[0]).u16(p[1]);
    for (const auto& p : panningPoints) b.u16(p[0]).u16(p[1]);
    b.bytes({3, 4});              // point counts: volume, panning
    b.bytes({1, 0, 2});           // volume sustain, loop start, loop end
    b.bytes({2, 1, 3});           // panning sustain, loop start, loop end
    b.bytes({7, 5});              // types: volume on+sustain+loop, panning on+loop
    b.bytes({2, 0x11, 0x0F, 0x3C});  // auto-vibrato type, sweep, depth, rate
    b.u16(0x0123);                // fadeout as stored
    for (int i = 0; i < 22; ++i) b.u8(0);
    // Sample headers (40 bytes each).
    b.u32(6).u32(2).u32(3).u8(0x30).u8(0xF0).u8(0x01).u8(0x50).u8(0xF4).u8(0).text("a", 22);
    b.u32(8).u32(2).u32(4).u8(0x41).u8(0x7F).u8(0x13).u8(0xFF).u8(0x05).u8(0).text("b", 22);
    // Sample data, delta coded: 8-bit bytes, then 16-bit little-endian words.
    b.bytes({0x10, 0xF0, 0x7F, 0x81, 0x05, 0x00});
    b.bytes({0xFF, 0x7F, 0x01, 0x00, 0xFF, 0xFF, 0x01, 0x80});

    // Instrument 2: the short header of an instrument without samples.
    b.u32(29).text("empty", 22).u8(0).u16(0);
    return b.out;
}

TEST(XmFormat, TheLoaderReadsEverySongAndPatternField) {
    std::string reason;
    SongPtr song = loadBytes(handMadeModule(), &reason);
    ASSERT_TRUE(song) << reason;
    EXPECT_EQ(song->songLength, 3);
    EXPECT_EQ(song->restartPosition, 1);
    EXPECT_EQ(song->channelCount, 3);
    EXPECT_EQ(song->filePatternCount, 2);
    EXPECT_EQ(song->instrumentCount, 2);
    EXPECT_EQ(song->flags, 1);
    EXPECT_EQ(song->defaultTempo, 5);
    EXPECT_EQ(song->defaultBpm, 140);
    EXPECT_EQ(song->orderTable[0], 1);
    EXPECT_EQ(song->orderTable[1], 0);
    EXPECT_EQ(song->orderTable[2], 1);
    EXPECT_EQ(song->orderTable[3], 7);
    EXPECT_EQ(song->orderTable[255], 0);
    EXPECT_EQ(song->ordersUsed, 2);  // only the played part of the order table counts
    EXPECT_EQ(song->patternCount, 2);
    ASSERT_EQ(song->patterns.size(), 2u);

    const Pattern& p0 = song->patterns[0];
    EXPECT_EQ(p0.rows, 5);
    struct Expected {
        int row, channel;
        PatternCell cell;
    };
    const Expected cells[] = {
        {0, 0, {49, 1, 0x40, 0x0D, 0x10}}, {0, 1, {96, 0, 0, 0x0F, 0}},     {0, 2, {0, 0, 0, 0, 0}},
        {1, 0, {0, 2, 0x41, 0, 0x33}},     {1, 1, {kKeyOffNote, 0, 0, 0, 0}}, {1, 2, {0, 0, 0, 0x1B, 0x91}},
        {2, 0, {0, 0, 0, 0, 0}},           {2, 1, {1, 128, 0xFF, 0xFF, 0xFF}}, {2, 2, {0, 0, 0, 0, 0}},
        {3, 1, {0, 0, 0, 0, 0}},           {4, 2, {0, 0, 0, 0, 0}},
    };
    for (const Expected& e : cells) {
        const PatternCell& c = patternCell(p0, e.row, e.channel, 3);
        SCOPED_TRACE(testing::Message() << "row " << e.row << " channel " << e.channel);
        EXPECT_EQ(c.note, e.cell.note);
        EXPECT_EQ(c.instrument, e.cell.instrument);
        EXPECT_EQ(c.volume, e.cell.volume);
        EXPECT_EQ(c.effectType, e.cell.effectType);
        EXPECT_EQ(c.effectParameter, e.cell.effectParameter);
    }
    EXPECT_EQ(song->patterns[1].rows, 16);
    for (int row : {0, 15})
        for (int c = 0; c < 3; ++c) EXPECT_EQ(patternCell(song->patterns[1], row, c, 3).note, 0);
}

TEST(XmFormat, TheLoaderReadsEveryInstrumentField) {
    SongPtr song = loadBytes(handMadeModule());
    ASSERT_TRUE(song);
    ASSERT_EQ(song->instruments.size(), 2u);
    const Instrument& i = song->instruments[0];
    EXPECT_EQ(i.sampleCount, 2);
    EXPECT_EQ(i.noteToSample[0], 0);
    EXPECT_EQ(i.noteToSample[47], 0);
    EXPECT_EQ(i.noteToSample[48], 1);
    EXPECT_EQ(i.noteToSample[95], 1);
    const std::pair<int, int> volume[] = {{0, 64}, {10, 40}, {25, 8}, {0, 0}};
    const std::pair<int, int> panning[] = {{0, 32}, {5, 0}, {20, 64}, {40, 48}, {0, 0}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(i.volumeEnvelope[k].x, volume[k].first) << k;
        EXPECT_EQ(i.volumeEnvelope[k].y, volume[k].second) << k;
    }
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(i.panningEnvelope[k].x, panning[k].first) << k;
        EXPECT_EQ(i.panningEnvelope[k].y, panning[k].second) << k;
    }
    EXPECT_EQ(i.volumePointCount, 3);
    EXPECT_EQ(i.panningPointCount, 4);
    EXPECT_EQ(i.volumeSustain, 1);
    EXPECT_EQ(i.volumeLoopStart, 0);
    EXPECT_EQ(i.volumeLoopEnd, 2);
    EXPECT_EQ(i.panningSustain, 2);
    EXPECT_EQ(i.panningLoopStart, 1);
    EXPECT_EQ(i.panningLoopEnd, 3);
    EXPECT_EQ(i.volumeType, 7);
    EXPECT_EQ(i.panningType, 5);
    EXPECT_EQ(i.vibratoType, 2);
    EXPECT_EQ(i.vibratoSweep, 0x11);
    EXPECT_EQ(i.vibratoDepth, 0x0F);
    EXPECT_EQ(i.vibratoRate, 0x3C);
    EXPECT_EQ(i.fadeout, 0x0246);  // twice the stored value
    for (int k = 2; k < kSamplesPerInstrument; ++k) EXPECT_EQ(i.samples[k], &emptySample()) << k;

    const Instrument& empty = song->instruments[1];
    EXPECT_EQ(empty.sampleCount, 0);
    for (const Sample* s : empty.samples) EXPECT_EQ(s, &emptySample());
}

TEST(XmFormat, TheLoaderReadsEverySampleFieldAndDecodesTheDeltas) {
    SongPtr song = loadBytes(handMadeModule());
    ASSERT_TRUE(song);
    const Sample& a = *song->instruments[0].samples[0];
    EXPECT_EQ(a.length, 6u);
    EXPECT_EQ(a.loopStart, 2u);
    EXPECT_EQ(a.loopLength, 3u);
    EXPECT_EQ(a.loopType, kLoopForward);
    EXPECT_EQ(a.volume, 0x30);
    EXPECT_EQ(a.finetune, -16);
    EXPECT_EQ(a.panning, 0x50);
    EXPECT_EQ(a.relativeNote, -12);
    // Running 8-bit sums 16, 0, 127, 0, 5, 5, times 256; the forward loop
    // (frames 2..4) copies frame 2 into frame 5 as its guard.
    const std::vector<std::int16_t> a16 = {4096, 0, 32512, 0, 1280, 32512, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(a.data, a16);

    const Sample& b = *song->instruments[0].samples[1];
    EXPECT_EQ(b.length, 4u);       // 8 bytes of 16-bit data
    EXPECT_EQ(b.loopStart, 1u);    // 2 bytes
    EXPECT_EQ(b.loopLength, 2u);   // 4 bytes
    EXPECT_EQ(b.loopType, kLoopPingPong);  // both loop bits
    EXPECT_EQ(b.volume, 64);       // 0x41 is held at 64
    EXPECT_EQ(b.finetune, 127);
    EXPECT_EQ(b.panning, 255);
    EXPECT_EQ(b.relativeNote, 5);
    // Words 0x7FFF, 0x0001, 0xFFFF, 0x8001 summed in 16 bits with wrap-around:
    // 32767, -32768, 32767, 0; the ping-pong guard after frame 2 repeats frame 2.
    const std::vector<std::int16_t> b16 = {32767, -32768, 32767, 32767, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(b.data, b16);
}

// The writer, given the description of the module above, writes exactly its bytes.
TEST(XmFormat, TheWriterWritesTheLayoutByteForByte) {
    XmModule m;
    m.name = "hand";
    m.channels = 3;
    m.restartPosition = 1;
    m.tempo = 5;
    m.bpm = 140;
    m.orders = {1, 0, 1, 7};
    m.songLength = 3;
    m.patterns.resize(2);
    XmPattern& p0 = m.patterns[0];
    p0.rows = 5;
    p0.coding = XmCellCoding::FlagUnlessFull;
    p0.at(0, 0, 3) = {49, 1, 0x40, 0x0D, 0x10};
    p0.at(0, 1, 3) = {96, 0, 0, 0x0F, 0};
    p0.at(1, 0, 3) = {0, 2, 0x41, 0, 0x33};
    p0.at(1, 1, 3) = {97, 0, 0, 0, 0};
    p0.at(1, 2, 3) = {0, 0, 0, 0x1B, 0x91};
    p0.at(2, 0, 3) = {0, 200, 0, 0, 0};
    p0.at(2, 1, 3) = {1, 128, 0xFF, 0xFF, 0xFF};
    m.patterns[1].rows = 16;
    m.patterns[1].empty = true;

    XmInstrument lead;
    lead.name = "lead";
    for (int note = 48; note < 96; ++note) lead.noteToSample[static_cast<size_t>(note)] = 1;
    lead.volumeEnvelope = {{{0, 64}, {10, 40}, {25, 8}}, 7, 1, 0, 2};
    lead.panningEnvelope = {{{0, 32}, {5, 0}, {20, 64}, {40, 48}}, 5, 2, 1, 3};
    lead.vibratoType = 2;
    lead.vibratoSweep = 0x11;
    lead.vibratoDepth = 0x0F;
    lead.vibratoRate = 0x3C;
    lead.fadeout = 0x0123;
    XmSample a;
    a.name = "a";
    a.values = {16, 0, 127, 0, 5, 5};
    a.loopBits = 1;
    a.loopStart = 2;
    a.loopLength = 3;
    a.volume = 0x30;
    a.finetune = -16;
    a.panning = 0x50;
    a.relativeNote = -12;
    XmSample b;
    b.name = "b";
    b.values = {32767, -32768, 32767, 0};
    b.sixteenBit = true;
    b.loopBits = 3;
    b.loopStart = 1;
    b.loopLength = 2;
    b.volume = 0x41;
    b.finetune = 127;
    b.panning = 0xFF;
    b.relativeNote = 5;
    lead.samples = {a, b};
    m.instruments.push_back(lead);
    XmInstrument empty;
    empty.name = "empty";
    m.instruments.push_back(empty);

    const std::vector<std::uint8_t> expected = handMadeModule();
    const std::vector<std::uint8_t> written = writeXm(m);
    ASSERT_EQ(written.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) ASSERT_EQ(int(written[k]), int(expected[k])) << "byte " << k;
}

// Every damaged or cut module is refused with a reason that names the part.
TEST(XmFormat, TruncationsNameThePartThatIsMissing) {
    const std::vector<std::uint8_t> bytes = handMadeModule();
    struct Cut {
        size_t length;
        const char* reason;
    };
    const size_t instrumentAt = kFirstPatternAt + 9 + 32 + 9;
    const Cut cuts[] = {
        {16, "not an XM module: too short"},
        {kSongHeaderAt + 10, "truncated module: song header"},
        {kOrderTableAt + 255, "truncated module: order table"},
        {kFirstPatternAt + 8, "truncated module: pattern header"},
        {kFirstPatternAt + 9 + 31, "truncated module: pattern data"},
        {instrumentAt + 20, "truncated module: instrument header"},
        {instrumentAt + 263 + 39, "truncated module: sample header"},
        {instrumentAt + 263 + 80 + 13, "truncated module: sample data"},
        {bytes.size() - 1, "truncated module: instrument header"},
    };
    for (const Cut& c : cuts) {
        std::string reason;
        EXPECT_FALSE(loadBytes({bytes.begin(), bytes.begin() + static_cast<long>(c.length)}, &reason)) << c.length;
        EXPECT_EQ(reason, c.reason) << c.length;
    }
}

}  // namespace
}  // namespace zemb::test
