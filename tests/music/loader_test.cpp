// Module loading: fields, unpacking, samples, and rejection of damaged input.
#include <algorithm>
#include <cstring>

#include "music/sequencer.h"
#include "music_fixture.h"

namespace zemb::test {
namespace {

// Cells are written with `at` and read back with patternCell using the same three indices. Pattern
// 0 keeps the default coding and pattern 1 is written plain with 16 rows.
XmModule twoPatternModule() {
    XmModule m;
    m.channels = 2;
    m.orders = {0, 1, 3};  // pattern 3 is not in the file
    m.patterns.resize(2);
    // The five values come back as note, instrument, volume, effect type and effect parameter in
    // the unpacking test.
    m.patterns[0].at(0, 0, 2) = {49, 1, 0x40, 0xF, 0x03};
    m.patterns[0].at(1, 1, 2) = {97, 0, 0, 0, 0};  // key-off
    m.patterns[1].rows = 16;
    m.patterns[1].coding = XmCellCoding::Plain;
    m.patterns[1].at(2, 1, 2) = {10, 200, 0, 0, 0};  // instrument 200 is out of range
    m.instruments.push_back(simpleInstrument({0, 10, 20}));
    return m;
}

// The orders name pattern 3 while the file stores only 2 patterns, so patternCount is 4, and
// patterns 2 and 3 are filled with 64 empty rows that can be read up to row 63.
TEST(Loader, ReadsTheSongHeaderAndSizesThePatternTable) {
    XmModule m = twoPatternModule();
    m.restartPosition = 1;
    m.tempo = 3;
    m.bpm = 136;
    SongPtr song = loadModule(m);
    ASSERT_TRUE(song);
    EXPECT_EQ(song->channelCount, 2);
    EXPECT_EQ(song->songLength, 3);
    EXPECT_EQ(song->restartPosition, 1);
    EXPECT_EQ(song->flags, 1);
    EXPECT_EQ(song->defaultTempo, 3);
    EXPECT_EQ(song->defaultBpm, 136);
    EXPECT_EQ(song->instrumentCount, 1);
    EXPECT_EQ(song->initialGlobalVolume, 64);
    EXPECT_EQ(song->tickHandler, &playerTick);
    // `ordersUsed` and `patternCount` are both 4 here, one more than the highest pattern number 3
    // that the orders name.
    EXPECT_EQ(song->ordersUsed, 4);
    EXPECT_EQ(song->filePatternCount, 2);
    EXPECT_EQ(song->patternCount, 4);
    for (int p : {2, 3}) {
        EXPECT_EQ(song->patterns[p].rows, 64);
        EXPECT_EQ(patternCell(song->patterns[p], 63, 1, 2).note, 0);
    }
}

// The packed pattern 0 and the plain pattern 1 must decode to the same cell fields.
TEST(Loader, UnpacksPackedAndPlainCells) {
    SongPtr song = loadModule(twoPatternModule());
    ASSERT_TRUE(song);
    const Pattern& p0 = song->patterns[0];
    EXPECT_EQ(p0.rows, 64);
    const PatternCell& c = patternCell(p0, 0, 0, 2);
    EXPECT_EQ(c.note, 49);
    EXPECT_EQ(c.instrument, 1);
    EXPECT_EQ(c.volume, 0x40);
    EXPECT_EQ(c.effectType, 0xF);
    EXPECT_EQ(c.effectParameter, 3);
    EXPECT_EQ(patternCell(p0, 1, 1, 2).note, kKeyOffNote);  // 97 becomes key-off
    const Pattern& p1 = song->patterns[1];
    EXPECT_EQ(p1.rows, 16);
    EXPECT_EQ(patternCell(p1, 2, 1, 2).note, 10);
    EXPECT_EQ(patternCell(p1, 2, 1, 2).instrument, 0);  // above 128 becomes 0
}

// An instrument with no samples leaves sampleCount at 0 and points its sample slots at the shared
// empty sample. The second instrument's data being right shows that no sample bytes were read for
// the first.
TEST(Loader, AnInstrumentWithoutSamplesConsumesOnlyItsHeader) {
    XmModule m;
    m.patterns.resize(1);
    m.instruments.push_back(XmInstrument{});
    m.instruments.push_back(simpleInstrument({5, 6}));
    SongPtr song = loadModule(m);
    ASSERT_TRUE(song);
    const Instrument& empty = song->instruments[0];
    EXPECT_EQ(empty.sampleCount, 0);
    for (const Sample* s : empty.samples) EXPECT_EQ(s, &emptySample());
    const Instrument& second = song->instruments[1];
    ASSERT_EQ(second.sampleCount, 1);
    // 8-bit values come back scaled by 256: 6 becomes 1536.
    EXPECT_EQ(second.samples[0]->data[1], 6 * 256);  // read from where its data lies
    // Slots 1 to 15 beyond the one stored sample also point at the empty sample.
    for (int k = 1; k < 16; ++k) EXPECT_EQ(second.samples[k], &emptySample());
}

struct LoopCase {
    const char* name;
    std::uint8_t loopBits;
    std::uint32_t start, length;
    std::uint8_t type;
    std::uint32_t expectedStart, expectedLength;
};

// Every case uses an 8-frame sample. Loop bit 1 is forward and bit 2 ping-pong, and with both set
// it is ping-pong. A missing or empty loop becomes the whole sample with no loop. A loop that runs
// past the end is cut to end there: start 6 leaves 8 - 6 = 2.
TEST(Loader, NormalisesLoops) {
    const LoopCase cases[] = {
        {"no loop spans the sample", 0, 3, 2, kLoopNone, 0, 8},
        {"forward", 1, 2, 4, kLoopForward, 2, 4},
        {"both bits make ping-pong", 3, 2, 4, kLoopPingPong, 2, 4},
        {"empty loop plays as no loop", 1, 5, 0, kLoopNone, 0, 8},
        {"loop past the end is clipped", 1, 6, 10, kLoopForward, 6, 2},
        {"loop starting at the end plays as no loop", 2, 8, 4, kLoopNone, 0, 8},
    };
    for (const LoopCase& c : cases) {
        XmModule m;
        m.patterns.resize(1);
        m.instruments.push_back(simpleInstrument({1, 2, 3, 4, 5, 6, 7, 8}, c.loopBits, c.start, c.length));
        SongPtr song = loadModule(m);
        ASSERT_TRUE(song) << c.name;
        const Sample& s = *song->instruments[0].samples[0];
        EXPECT_EQ(s.loopType, c.type) << c.name;
        EXPECT_EQ(s.loopStart, c.expectedStart) << c.name;
        EXPECT_EQ(s.loopLength, c.expectedLength) << c.name;
        // Whatever the input, the loop must end within the sample.
        EXPECT_LE(s.loopStart + s.loopLength, s.length) << c.name;
    }
}

// Values are stored as deltas and decoded as a running sum. 8-bit results are scaled by 256, so
// -128 becomes -32768, and each sample gets 8 extra values after its last frame.
TEST(Loader, DecodesDeltasAndWritesTheLoopGuard) {
    XmModule m;
    m.patterns.resize(1);
    m.instruments.push_back(simpleInstrument({-128, 127, 0, 64}));                 // 8-bit, no loop
    m.instruments.push_back(simpleInstrument({10, 20, 30, 40, 50}, 1, 1, 3));      // forward: guard = [1]
    m.instruments.push_back(simpleInstrument({10, 20, 30, 40, 50}, 2, 1, 3));      // ping-pong: guard = [3]
    XmInstrument wide = simpleInstrument({});
    wide.samples[0].sixteenBit = true;
    wide.samples[0].values = {32767, -32768, 1000};  // deltas wrap in 16 bits
    m.instruments.push_back(wide);
    SongPtr song = loadModule(m);
    ASSERT_TRUE(song);
    const auto& none = song->instruments[0].samples[0]->data;
    // 4 frames plus the 8 extra values.
    ASSERT_EQ(none.size(), 4u + 8u);
    // The fifth value, past the 4 frames, is 0 when there is no loop.
    EXPECT_EQ(std::vector<int>(none.begin(), none.begin() + 5), (std::vector<int>{-32768, 32512, 0, 16384, 0}));
    // Forward loop from 1 of length 3 ends at frame 4, and the value there repeats frame 1 (20 ×
    // 256), the loop start.
    EXPECT_EQ(song->instruments[1].samples[0]->data[4], 20 * 256);
    // For ping-pong the value at frame 4 mirrors back to frame 3 (40 × 256).
    EXPECT_EQ(song->instruments[2].samples[0]->data[4], 40 * 256);
    const Sample& s16 = *song->instruments[3].samples[0];
    EXPECT_EQ(s16.length, 3u);
    // 16-bit values keep their scale; 32767 followed by -32768 decodes exactly because the delta
    // wraps in 16 bits, and the value after the last frame is 0.
    EXPECT_EQ(std::vector<int>(s16.data.begin(), s16.data.begin() + 4), (std::vector<int>{32767, -32768, 1000, 0}));
}

// 16-bit lengths are halved; an odd byte count drops its last byte but the
// next sample's data still starts where the file has it.
TEST(Loader, SixteenBitSampleWithAnOddByteCountKeepsTheNextSampleInPlace) {
    XmModule m;
    m.patterns.resize(1);
    XmInstrument ins;
    XmSample odd;
    odd.sixteenBit = true;
    // Read as little-endian 16-bit deltas: 0x0010, then 0x0020 added gives 0x30; the stray byte
    // 0x7F is not a frame.
    odd.rawData = std::vector<std::uint8_t>{0x10, 0x00, 0x20, 0x00, 0x7F};  // 2 frames + 1 stray byte
    odd.loopBits = 1;
    odd.loopStart = 0;
    odd.loopLength = 2;
    XmSample next;
    next.values = {3, 4};
    ins.samples = {odd, next};
    m.instruments.push_back(ins);
    SongPtr song = loadModule(m);
    ASSERT_TRUE(song);
    const Sample& a = *song->instruments[0].samples[0];
    EXPECT_EQ(a.length, 2u);
    EXPECT_EQ(a.data[0], 0x10);
    EXPECT_EQ(a.data[1], 0x30);
    const Sample& b = *song->instruments[0].samples[1];
    // The next sample reads 3 and 4 correctly, so the stray byte was skipped over and not taken as
    // its start.
    EXPECT_EQ(b.data[0], 3 * 256);
    EXPECT_EQ(b.data[1], 4 * 256);
}

// The loader clamps out-of-range values in place and turns off envelope features whose indices do
// not fit.
TEST(Loader, BoundsEnvelopesAndSampleVolumes) {
    XmModule m;
    m.patterns.resize(1);
    XmInstrument ins = simpleInstrument({1});
    ins.volumeEnvelope.points = {{0, 64}, {4, 200}};
    ins.volumeEnvelope.type = kEnvelopeOn | kEnvelopeLoop | kEnvelopeSustain;
    ins.volumeEnvelope.loopStart = 0;
    ins.volumeEnvelope.loopEnd = 5;  // beyond the points: the loop is switched off
    ins.volumeEnvelope.sustain = 1;
    ins.panningEnvelope.points = {{0, 32}};  // one point: off
    ins.panningEnvelope.type = kEnvelopeOn;
    ins.samples[0].volume = 99;
    ins.fadeout = 300;
    m.instruments.push_back(ins);
    SongPtr song = loadModule(m);
    ASSERT_TRUE(song);
    const Instrument& i = song->instruments[0];
    // The second point's value 200 is held at 64.
    EXPECT_EQ(i.volumeEnvelope[1].y, 64);
    // Loop end 5 with only 2 points drops just the loop bit; sustain 1 is valid and kept.
    EXPECT_EQ(i.volumeType, kEnvelopeOn | kEnvelopeSustain);
    // A one-point envelope loses every bit, including the on bit.
    EXPECT_EQ(i.panningType, 0);
    // The fadeout is stored doubled: 300 becomes 600, and sample volume 99 is held at 64.
    EXPECT_EQ(i.fadeout, 600);
    EXPECT_EQ(i.samples[0]->volume, 64);
}

// The last sample's final byte is the file's final byte, so a read that stopped one byte short
// would get a wrong value or fail.
TEST(Loader, TheLastByteOfTheModuleIsReadable) {
    XmModule m;
    m.patterns.resize(1);
    m.instruments.push_back(simpleInstrument({1, 2, 3}));
    std::vector<std::uint8_t> bytes = writeXm(m);
    SongPtr song = loadBytes(bytes);
    ASSERT_TRUE(song);
    EXPECT_EQ(song->instruments[0].samples[0]->data[2], 3 * 256);
}

struct Rejection {
    const char* name;
    void (*damage)(XmModule&);
    const char* reason;
};

// Each case damages one field of a valid one-instrument module, and the reason only has to contain
// the given text.
TEST(Loader, RejectsDamagedModulesWithAReason) {
    // With 40 patterns declared and one stored, the loader fails when it reaches pattern 1.
    const Rejection cases[] = {
        {"song length above 256", [](XmModule& m) { m.songLength = 257; }, "song length 257 is above 256"},
        {"33 channels", [](XmModule& m) { m.channels = 33; }, "33 channels"},
        {"129 instruments", [](XmModule& m) { m.instrumentCount = 129; }, "129 instruments"},
        {"pattern of 0 rows", [](XmModule& m) { m.patterns[0].rows = 0; }, "pattern 0 has 0 rows"},
        {"pattern of 257 rows", [](XmModule& m) { m.patterns[0].rows = 257; }, "pattern 0 has 257 rows"},
        {"song header size backwards", [](XmModule& m) { m.headerSize = 100; }, "song header size 100 points backwards"},
        {"instrument header backwards", [](XmModule& m) { m.instruments[0].headerSize = 40; },
         "instrument 1 header size 40 points backwards"},
        {"17 samples", [](XmModule& m) { m.instruments[0].sampleCountField = 17; }, "instrument 1 has 17 samples"},
        {"more patterns than stored", [](XmModule& m) { m.patternCount = 40; }, "pattern 1 has"},
        {"sample longer than the file", [](XmModule& m) { m.instruments[0].samples[0].lengthField = 5000; },
         "truncated module: sample data"},
    };
    for (const Rejection& c : cases) {
        XmModule m;
        m.patterns.resize(1);
        m.instruments.push_back(simpleInstrument({1, 2, 3}));
        c.damage(m);
        std::string reason;
        EXPECT_FALSE(loadBytes(writeXm(m), &reason)) << c.name;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    }
}

// Each limit of the header, patterns and instruments exactly at the edge
// loads, and one past it is refused.
TEST(Loader, LimitsHoldExactlyAtTheEdge) {
    // Every limit is loaded at `edge` and at `edge + 1`, and only the first may load.
    struct Limit {
        const char* name;
        void (*set)(XmModule&, int);
        int edge;  // the largest (or, with a negative sign, the smallest) value that loads
    };
    // "rows from below" stores `-n`, so edge -1 gives 1 row, which loads, and edge + 1 gives 0
    // rows, which is refused.
    const Limit limits[] = {
        {"song length", [](XmModule& m, int n) { m.orders.assign(static_cast<size_t>(n), 0); }, 256},
        {"channels", [](XmModule& m, int n) { m.channels = static_cast<std::uint16_t>(n); }, 32},
        {"instruments", [](XmModule& m, int n) { m.instruments.resize(static_cast<size_t>(n)); }, 128},
        {"rows", [](XmModule& m, int n) { m.patterns[0].rows = n; }, 256},
        {"rows from below", [](XmModule& m, int n) { m.patterns[0].rows = -n; }, -1},
        {"samples", [](XmModule& m, int n) { m.instruments[0].samples.resize(static_cast<size_t>(n)); }, 16},
    };
    for (const Limit& l : limits) {
        for (int value : {l.edge, l.edge + 1}) {
            XmModule m;
            m.patterns.resize(1);
            m.instruments.push_back(simpleInstrument({1, 2, 3}));
            l.set(m, value);
            std::string reason;
            SongPtr song = loadBytes(writeXm(m), &reason);
            // A load that fails at the edge, or succeeds one past it, fails the check with the
            // reason attached.
            EXPECT_EQ(song != nullptr, value == l.edge) << l.name << " " << value << ": " << reason;
        }
    }
}

// Envelope counts, values and point indices at and one past their limits.
TEST(Loader, EnvelopeLimitsAtTheEdge) {
    // Each case writes `points` envelope points with the given type and indices, then expects
    // `count` points kept and `loadedType` as the loaded type bits.
    struct Case {
        const char* name;
        int points;
        std::uint8_t type, sustain, loopStart, loopEnd;
        int count;
        std::uint8_t loadedType;
    };
    constexpr std::uint8_t kAll = kEnvelopeOn | kEnvelopeSustain | kEnvelopeLoop;
    // At most 12 points are kept, and a sustain or loop index only survives when it names a kept
    // point. With 13 points and indices up to 11 everything stays; index 12 drops sustain and
    // loop; an index equal to the point count drops that feature alone; a single point clears
    // every bit.
    const Case cases[] = {
        {"12 points", 12, kAll, 11, 0, 11, 12, kAll},
        {"13 points", 13, kAll, 11, 10, 11, 12, kAll},
        {"sustain and loop end on the 13th", 13, kAll, 12, 0, 12, 12, kEnvelopeOn},
        {"two points", 2, kAll, 1, 0, 1, 2, kAll},
        {"one point", 1, kAll, 0, 0, 0, 1, 0},
        {"sustain one past the last point", 3, kAll, 3, 0, 2, 3, kEnvelopeOn | kEnvelopeLoop},
        {"loop start one past the last point", 3, kAll, 2, 3, 2, 3, kEnvelopeOn | kEnvelopeSustain},
        {"loop end one past the last point", 3, kAll, 2, 0, 3, 3, kEnvelopeOn | kEnvelopeSustain},
    };
    // Each case runs on the volume envelope and on the panning envelope in turn, and the envelope
    // left untouched must stay off.
    for (const Case& c : cases) {
        for (bool panning : {false, true}) {
            XmModule m;
            m.patterns.resize(1);
            XmInstrument ins = simpleInstrument({1});
            XmEnvelope& e = panning ? ins.panningEnvelope : ins.volumeEnvelope;
            for (int k = 0; k < c.points; ++k)
                e.points.emplace_back(static_cast<std::uint16_t>(4 * k), static_cast<std::uint16_t>(63 + k % 3));
            e.type = c.type;
            e.sustain = c.sustain;
            e.loopStart = c.loopStart;
            e.loopEnd = c.loopEnd;
            m.instruments.push_back(ins);
            SongPtr song = loadModule(m);
            ASSERT_TRUE(song) << c.name;
            const Instrument& i = song->instruments[0];
            SCOPED_TRACE(std::string(c.name) + (panning ? " (panning)" : " (volume)"));
            EXPECT_EQ(panning ? i.panningPointCount : i.volumePointCount, c.count);
            EXPECT_EQ(panning ? i.panningType : i.volumeType, c.loadedType);
            EXPECT_EQ(panning ? i.volumeType : i.panningType, 0);
            const auto& points = panning ? i.panningEnvelope : i.volumeEnvelope;
            for (int k = 0; k < std::min(c.points, 12); ++k) {
                EXPECT_EQ(points[k].x, 4 * k);
                EXPECT_EQ(points[k].y, std::min(63 + k % 3, 64));  // 63, 64 kept; 65 held at 64
            }
        }
    }
}

// Instrument numbers up to 128 are kept in the cells; 129 is none.
TEST(Loader, InstrumentNumbersAtTheEdge) {
    // Two cells on row 0 with instruments 128 and 129.
    XmModule m;
    m.channels = 2;
    m.patterns.resize(1);
    m.patterns[0].at(0, 0, 2) = {1, 128, 0, 0, 0};
    m.patterns[0].at(0, 1, 2) = {1, 129, 0, 0, 0};
    m.instruments.push_back(simpleInstrument({1}));
    SongPtr song = loadModule(m);
    ASSERT_TRUE(song);
    EXPECT_EQ(patternCell(song->patterns[0], 0, 0, 2).instrument, 128);
    EXPECT_EQ(patternCell(song->patterns[0], 0, 1, 2).instrument, 0);
}

// Besides the two header rejections, every prefix of a valid file, from 0 bytes up to one byte
// short, must be refused with a reason, and the full file must load.
TEST(Loader, RejectsOtherFilesAndEveryTruncation) {
    std::string reason;
    const std::string text = "Extended Modula: not quite";
    EXPECT_FALSE(loadBytes(std::vector<std::uint8_t>(text.begin(), text.end()), &reason));
    EXPECT_EQ(reason, "not an XM module: wrong identification text");
    EXPECT_FALSE(loadBytes({}, &reason));
    EXPECT_EQ(reason, "not an XM module: too short");

    // A 16-bit sample and an instrument with no samples are added so that cuts also fall inside
    // those parts of the file.
    XmModule m = twoPatternModule();
    m.instruments.push_back(XmInstrument{});
    m.instruments[0].samples[0].sixteenBit = true;
    const std::vector<std::uint8_t> bytes = writeXm(m);
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
        EXPECT_FALSE(loadBytes(cut, &reason)) << n;
        EXPECT_FALSE(reason.empty()) << n;
    }
    EXPECT_TRUE(loadBytes(bytes));
}

// Passing a null fifth callback leaves the callbacks not installed and the open callback null, and
// loadSong then returns null with a reason.
TEST(Loader, NeedsAllFiveFileOperations) {
    installFileCallbacks(memoryOpen, memoryClose, memoryRead, memorySeek, nullptr);
    EXPECT_FALSE(fileCallbacksInstalled());
    EXPECT_EQ(fileCallbacks().open, nullptr);
    std::string reason;
    EXPECT_EQ(loadSong(nullptr, reason), nullptr);
    EXPECT_FALSE(reason.empty());
}

// The reads and seeks work on the 5 bytes given to setModuleSource.
TEST(MemoryFile, ReadsSeeksAndTellsWithinTheData) {
    const std::uint8_t data[5] = {1, 2, 3, 4, 5};
    setModuleSource(data, 5);
    void* f = memoryOpen(nullptr);
    std::uint8_t out[8] = {};
    EXPECT_EQ(memoryRead(out, 3, f), 3);
    // The second read stops after 2 bytes and writes 4 and 5 into out[0] and out[1].
    EXPECT_EQ(memoryRead(out, 8, f), 2);  // only what is left
    EXPECT_EQ(out[1], 5);
    EXPECT_EQ(memoryTell(f), 5);
    // Origin 1 moves relative to the current position: 5 - 2 = 3.
    memorySeek(f, -2, 1);
    EXPECT_EQ(memoryTell(f), 3);
    // Origin 2 goes to the end.
    memorySeek(f, 99, 2);  // to the end, the offset ignored
    EXPECT_EQ(memoryTell(f), 5);
    memorySeek(f, 99, 0);  // beyond the end: the end
    EXPECT_EQ(memoryTell(f), 5);
    memorySeek(f, -9, 0);  // before the start: the start
    EXPECT_EQ(memoryTell(f), 0);
    memoryClose(f);
}

}  // namespace
}  // namespace zemb::test
