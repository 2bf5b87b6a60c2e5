// The sequencer: order list, rows, ticks, the supported effects and
// volume-column commands, driven tick by tick through playerTick.
#include "music/channel.h"
#include "music/effects.h"
#include "music/sequencer.h"
#include "music_fixture.h"

namespace zemb::test {
namespace {

// 4608 is 7680 − 48 × 64, the same linear formula the finetune test uses.
constexpr std::uint8_t C4 = 49;  // real note 48: period 4608, 8363 Hz

// One channel, one instrument with a long forward-looping sample.
XmModule oneChannel(int patterns = 1, int rows = 8) {
    XmModule m;
    m.channels = 1;
    m.tempo = 3;
    m.patterns.resize(static_cast<size_t>(patterns));
    for (auto& p : m.patterns) {
        p.rows = rows;
        p.at(0, 0, 1);
    }
    m.orders.clear();
    for (int i = 0; i < patterns; ++i) m.orders.push_back(static_cast<std::uint8_t>(i));
    std::vector<int> values(64);
    // A sawtooth from −64 to 56 in steps of 8, repeated four times over the 64 values.
    for (int i = 0; i < 64; ++i) values[static_cast<size_t>(i)] = (i % 16) * 8 - 64;
    m.instruments.push_back(simpleInstrument(values, 1, 0, 64));
    // The sample volume 48 is the channel volume a fresh note takes.
    m.instruments[0].samples[0].volume = 48;
    return m;
}

class Sequencer : public MusicTest {
protected:
    SongPtr start(const XmModule& m) {
        // The song is loaded and rewound, so the first playerTick plays row 0's row tick. A null
        // song is handed back for the test to ASSERT on.
        SongPtr song = loadModule(m);
        if (song) rewindSong(*song);
        return song;
    }
    // Runs ticks until the song stands at the start of `count` more rows.
    static void ticks(Song& song, int count) {
        // Makes one playerTick per count. At speed 3, ticks(song, 3 + 1) finishes row 0 and then
        // plays the row tick of the row that follows.
        for (int i = 0; i < count; ++i) playerTick(song);
    }
    static Channel& channel0() { return channels()[0]; }
};

TEST_F(Sequencer, RewindSetsTheStartAndGivesChannelsTheirVoices) {
    XmModule m = oneChannel();
    m.channels = 3;
    m.bpm = 136;
    SongPtr song = start(m);
    ASSERT_TRUE(song);
    EXPECT_EQ(song->speed, 3);
    EXPECT_EQ(song->bpm, 136);
    // The frames per tick fit 44100 × 5 / (2 × BPM) rounded down: 220500 / 272 = 810.66, which
    // gives 810.
    EXPECT_EQ(song->framesPerTick, 810);
    EXPECT_EQ(song->globalVolume, 64);
    EXPECT_EQ(song->nextRow, -1);
    EXPECT_EQ(song->nextOrderPosition, -1);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(channels()[c].voice, &voices()[c]);
}

TEST_F(Sequencer, TempoGivesFramesPerTick) {
    SongPtr song = start(oneChannel());
    ASSERT_TRUE(song);
    // The same rule covers every case: 125 gives 882 and 255 gives 432. BPM 0 gives 110250, which
    // is what the rule gives for BPM 1.
    const std::pair<int, int> cases[] = {{125, 882}, {136, 810}, {32, 3445}, {255, 432}, {0, 110250}};
    for (auto [bpm, frames] : cases) {
        setTempo(*song, bpm);
        EXPECT_EQ(song->framesPerTick, frames) << bpm;
    }
}

TEST_F(Sequencer, RowsAdvanceAndTheSongRestarts) {
    XmModule m = oneChannel(3, 2);
    m.restartPosition = 1;
    SongPtr song = start(m);
    ASSERT_TRUE(song);
    std::vector<std::pair<int, int>> seen;  // (order, row) at each row tick
    // 24 ticks at speed 3 make 8 rows. A pair is recorded only after a call that began on tick 0,
    // the row tick.
    for (int i = 0; i < 8 * 3; ++i) {
        if (song->tick == 0) {
            playerTick(*song);
            seen.emplace_back(song->orderPosition, song->row);
        } else {
            playerTick(*song);
        }
    }
    // After order 2 the song continues at the restart position, order 1 rather than order 0, and
    // counts one loop.
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {1, 0}, {1, 1}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(song->loopCount, 1u);
}

TEST_F(Sequencer, PatternBreakReadsTwoDecimalDigits) {
    // The parameter is read as two decimal digits. 0x3F is 3 × 10 + 15 = 45 and 0x12 is 12. 0x64
    // is 64, which is above 63, so it gives row 0.
    const std::pair<std::uint8_t, int> cases[] = {{0x3F, 45}, {0x64, 0}, {0x12, 12}, {0x00, 0}};
    for (auto [parameter, row] : cases) {
        XmModule m = oneChannel(2, 64);
        m.patterns[0].at(0, 0, 1).effect = kEffectPatternBreak;
        m.patterns[0].at(0, 0, 1).parameter = parameter;
        SongPtr song = start(m);
        ASSERT_TRUE(song);
        // Three ticks finish row 0, and the fourth is the row tick of the row the break leads to.
        ticks(*song, 3 + 1);
        EXPECT_EQ(song->orderPosition, 1) << int(parameter);
        EXPECT_EQ(song->row, row) << int(parameter);
    }
}

// The break row is read on patterns of other lengths than 64, where the
// "above 63 means row 0" rule and "beyond the next pattern's rows means row 0"
// part ways; a position jump (B) is not played at all.
TEST_F(Sequencer, PatternBreakIntoPatternsOfOtherLengths) {
    struct Case {
        std::uint8_t effect, parameter;
        int targetRows;
        int order, row;            // where the next row plays
        int laterOrder, laterRow;  // and the row after it
    };
    // On a 32-row pattern, 0x32 means row 32, past the last row 31, so play goes to row 0. On a
    // 128-row pattern, 0x64 means row 64, which is above 63 and also gives row 0. On a 1-row
    // pattern, 0x00 and 0x01 both land on row 0, and the next row starts the song over at order 0.
    const Case cases[] = {
        {kEffectPatternBreak, 0x20, 32, 1, 20, 1, 21},
        {kEffectPatternBreak, 0x31, 32, 1, 31, 0, 0},  // the last row; then the restart position
        {kEffectPatternBreak, 0x32, 32, 1, 0, 1, 1},   // one past the last row
        {kEffectPatternBreak, 0x40, 32, 1, 0, 1, 1},
        {kEffectPatternBreak, 0x63, 128, 1, 63, 1, 64},
        {kEffectPatternBreak, 0x64, 128, 1, 0, 1, 1},  // above 63, although the pattern has row 64
        {kEffectPatternBreak, 0x00, 1, 1, 0, 0, 0},
        {kEffectPatternBreak, 0x01, 1, 1, 0, 0, 0},
        {0x0B, 0x01, 32, 0, 1, 0, 2},                  // position jump: ignored
    };
    for (const Case& c : cases) {
        XmModule m = oneChannel(2, 8);
        m.patterns[1].rows = c.targetRows;
        m.patterns[0].at(0, 0, 1) = {0, 0, 0, c.effect, c.parameter};
        SongPtr song = start(m);
        ASSERT_TRUE(song);
        const std::string what = std::to_string(c.effect) + "/" + std::to_string(c.parameter);
        ticks(*song, 3 + 1);
        EXPECT_EQ(song->orderPosition, c.order) << what;
        EXPECT_EQ(song->row, c.row) << what;
        // One more row shows where play goes on from the break target.
        ticks(*song, 3);
        EXPECT_EQ(song->orderPosition, c.laterOrder) << what;
        EXPECT_EQ(song->row, c.laterRow) << what;
    }
}

// Several channels breaking on one row: the last channel's row and order stand.
TEST_F(Sequencer, TheLastChannelsBreakStands) {
    XmModule m = oneChannel(3, 32);
    m.channels = 3;
    // Channel 0 asks for row 10 and channel 2 for row 5, and channel 2's row is the one that
    // plays.
    m.patterns[0].at(0, 0, 3) = {0, 0, 0, kEffectPatternBreak, 0x10};
    m.patterns[0].at(0, 2, 3) = {0, 0, 0, kEffectPatternBreak, 0x05};
    SongPtr song = start(m);
    ASSERT_TRUE(song);
    ticks(*song, 3 + 1);
    EXPECT_EQ(song->orderPosition, 1);
    EXPECT_EQ(song->row, 5);
}

TEST_F(Sequencer, BreakOnTheLastOrderGoesToZeroButRunningOffTheEndToTheRestart) {
    XmModule m = oneChannel(2, 2);
    m.restartPosition = 1;
    m.patterns[1].at(1, 0, 1) = {0, 0, 0, kEffectPatternBreak, 0};
    SongPtr song = start(m);
    ASSERT_TRUE(song);
    ticks(*song, 3 * 4 + 1);  // rows 0/0, 0/1, 1/0, 1/1 (break), then the next row
    // A break out of the last order wraps to order 0, row 0, even though the restart position is
    // 1.
    EXPECT_EQ(song->orderPosition, 0);
    EXPECT_EQ(song->row, 0);

    XmModule plain = oneChannel(2, 2);
    plain.restartPosition = 1;
    // The same song without the break runs off its end to order 1, the restart position.
    song = start(plain);
    ticks(*song, 3 * 4 + 1);
    EXPECT_EQ(song->orderPosition, 1);

    plain.restartPosition = 7;  // not inside the song: order 0
    song = start(plain);
    ticks(*song, 3 * 4 + 1);
    EXPECT_EQ(song->orderPosition, 0);
}

TEST_F(Sequencer, SetSpeedAndTempo) {
    struct Case {
        std::uint8_t parameter;
        int speed, bpm, frames;
    };
    // Below 0x20 the parameter is the speed, with 0 and 31 included, and the BPM stays at 125.
    // From 0x20 up it is the BPM and the speed stays at 3, so 0x20 gives BPM 32 and 3445 frames
    // per tick.
    const Case cases[] = {{0x00, 0, 125, 882}, {0x1F, 31, 125, 882}, {0x20, 3, 32, 3445}, {0xFF, 3, 255, 432}};
    for (const Case& c : cases) {
        XmModule m = oneChannel();
        m.patterns[0].at(0, 0, 1) = {0, 0, 0, kEffectSetSpeed, c.parameter};
        SongPtr song = start(m);
        ASSERT_TRUE(song);
        playerTick(*song);
        EXPECT_EQ(song->speed, c.speed) << int(c.parameter);
        EXPECT_EQ(song->bpm, c.bpm) << int(c.parameter);
        EXPECT_EQ(song->framesPerTick, c.frames) << int(c.parameter);
    }
}

TEST_F(Sequencer, SpeedZeroMakesEveryTickARowTick) {
    XmModule m = oneChannel(1, 8);
    m.patterns[0].at(0, 0, 1) = {0, 0, 0, kEffectSetSpeed, 0};
    SongPtr song = start(m);
    ASSERT_TRUE(song);
    // At speed 0, each of the four ticks moves to a new row, rows 0 to 3, and the tick counter
    // stays at 0.
    ticks(*song, 4);
    EXPECT_EQ(song->row, 3);
    EXPECT_EQ(song->tick, 0);
}

TEST_F(Sequencer, ANoteSetsPeriodPitchVolumeAndStartsTheVoice) {
    XmModule m = oneChannel();
    m.patterns[0].at(0, 0, 1) = {C4, 1, 0, 0, 0};
    SongPtr song = start(m);
    ASSERT_TRUE(song);
    playerTick(*song);
    const Channel& ch = channel0();
    // Cell note 49 becomes channel note 48, with period 7680 − 48 × 64 = 4608.
    EXPECT_EQ(ch.period, 4608);
    EXPECT_EQ(ch.note, 48);
    EXPECT_EQ(ch.volume, 48);
    const Voice& v = *ch.voice;
    EXPECT_EQ(v.index, 0);
    EXPECT_EQ(v.sample, song->instruments[0].samples[0]);
    const std::uint64_t expectedStep = (8363ull << 32) / 44100;  // 8363 / 44100 in 32.32
    // A tolerance of 1 allows for rounding in the 32.32 division.
    EXPECT_NEAR(static_cast<double>(v.step), static_cast<double>(expectedStep), 1.0);
    // 48 × 64 × 65536 × 64 × 255 shifted right by 35 is 95.625, which gives 95.
    EXPECT_EQ(v.volume, 48 * 64 * 65536ll * 64 * 255 >> 35);
}

TEST_F(Sequencer, FinetuneAndRelativeNoteShiftThePeriod) {
    XmModule m = oneChannel();
    m.instruments[0].samples[0].finetune = -37;
    m.instruments[0].samples[0].relativeNote = 12;
    m.patterns[0].at(0, 0, 1) = {C4, 1, 0, 0, 0};
    SongPtr song = start(m);
    ASSERT_TRUE(song);
    playerTick(*song);
    // Relative note 12 lifts note 48 to 60, and finetune −37 halves to −18 because C++ division
    // truncates toward zero: 7680 − 3840 + 18 = 3858.
    EXPECT_EQ(channel0().period, 7680 - 64 * 60 - (-37 / 2));
}

// With tone portamento the note and instrument of the cell are not taken,
// but the sample restarts at the old pitch; an instrument number still resets.
TEST_F(Sequencer, TonePortamentoOnlyRestartsTheSample) {
    XmModule m = oneChannel();
    m.patterns[0].at(0, 0, 1) = {C4, 1, 0, 0, 0};
    m.patterns[0].at(1, 0, 1) = {C4 + 12, 1, 0x20, kEffectTonePortamento, 0x10};
    SongPtr song = start(m);
    ASSERT_TRUE(song);
    // This covers row 0 and its three ticks; the next call is row 1's row tick.
    ticks(*song, 3);
    const std::uint64_t step = channel0().voice->step;
    playerTick(*song);
    const Channel& ch = channel0();
    EXPECT_EQ(ch.note, 48);
    EXPECT_EQ(ch.period, 4608);
    // The target is an octave up, 12 × 64 = 768 units below 4608. It is stored while the period
    // itself stays put.
    EXPECT_EQ(ch.notePeriod, 4608 - 12 * 64);
    // Channel 0 switches between voices 0 and 32 each time its sample restarts, as the retrig test
    // also shows.
    EXPECT_EQ(ch.voice->index, 32);  // restarted on the other voice of the pair
    EXPECT_EQ(ch.voice->position, 0u);
    EXPECT_EQ(ch.voice->step, step);
    // Volume column 0x20 sets 0x20 − 0x10 = 16.
    EXPECT_EQ(ch.volume, 0x10);  // reset to the sample volume, then the column
}

TEST_F(Sequencer, VolumeColumnPortamentoChangesPitchWithoutRestart) {
    XmModule m = oneChannel();
    m.patterns[0].at(0, 0, 1) = {C4, 1, 0, 0, 0};
    m.patterns[0].at(1, 0, 1) = {C4 + 12, 0, 0xF3, 0, 0};
    SongPtr song = start(m);
    ASSERT_TRUE(song);
    ticks(*song, 3);
    const std::uint64_t step = channel0().voice->step;
    playerTick(*song);
    EXPECT_EQ(channel0().voice->index, 0);  // no restart
    // The period reaches the octave-up target on this row tick, and an octave doubles the step;
    // the tolerance of 4 covers rounding.
    EXPECT_EQ(channel0().period, 4608 - 12 * 64);
    EXPECT_NEAR(static_cast<double>(channel0().voice->step), 2.0 * static_cast<double>(step), 4.0);
}

// Note 96 is the highest note; 97 is key-off; notes above are ignored.
TEST_F(Sequencer, NotesAtAndAboveTheHighestNote) {
    struct Case {
        std::uint8_t note;
        int channelNote;
        bool voiceStarted, keyReleased;
    };
    // Note 96 becomes channel note 95 and starts a voice, 97 releases the key, and 98 and 120
    // change nothing.
    const Case cases[] = {{96, 95, true, false}, {97, 0, false, true}, {98, 0, false, false}, {120, 0, false, false}};
    for (const Case& c : cases) {
        // Voices are shared between songs, so each case clears them before checking whether a
        // sample started.
        resetVoices();
        XmModule m = oneChannel();
        m.patterns[0].coding = XmCellCoding::Plain;
        m.patterns[0].at(0, 0, 1) = {c.note, 1, 0, 0, 0};
        SongPtr song = start(m);
        ASSERT_TRUE(song);
        playerTick(*song);
        EXPECT_EQ(channel0().note, c.channelNote) << int(c.note);
        EXPECT_EQ(channel0().voice->sample != nullptr, c.voiceStarted) << int(c.note);
        EXPECT_EQ(channel0().keyReleased, c.keyReleased ? 1 : 0) << int(c.note);
    }
}

TEST_F(Sequencer, AnInstrumentBeyondTheCountPlaysTheEmptySample) {
    XmModule m = oneChannel();
    m.patterns[0].at(0, 0, 1) = {C4, 9, 0, 0, 0};
    SongPtr song = start(m);
    ASSERT_TRUE(song);
    playerTick(*song);
    EXPECT_EQ(channel0().voice->sample, &emptySample());
    float out[8] = {};
    // Mixes four stereo frames into eight floats; the empty sample stops its voice during this
    // mix.
    mixVoices(out, 4);
    EXPECT_EQ(channel0().voice->sample, nullptr);  // stopped at the next mixing
}

TEST_F(Sequencer, MultiRetrigRestartsOnEveryIntervalButTheRowTick) {
    XmModule m = oneChannel();
    m.tempo = 4;
    m.patterns[0].at(0, 0, 1) = {C4, 1, 0, kEffectMultiRetrig, 0x91};  // +1 volume, every tick
    m.patterns[0].at(1, 0, 1) = {0, 0, 0, kEffectMultiRetrig, 0x00};   // R00 repeats the last
    SongPtr song = start(m);
    ASSERT_TRUE(song);
    std::vector<int> voicesSeen;
    for (int i = 0; i < 8; ++i) {
        playerTick(*song);
        voicesSeen.push_back(channel0().voice->index);
    }
    // Row 0's row tick starts voice 0, and ticks 1 to 3 restart on every tick (32, 0, 32). Row 1's
    // row tick keeps voice 32, and its three later ticks restart again (0, 32, 0).
    EXPECT_EQ(voicesSeen, (std::vector<int>{0, 32, 0, 32, 32, 0, 32, 0}));
    // Six restarts, each adding 1 to the volume.
    EXPECT_EQ(channel0().volume, 48 + 6);
}

TEST(MultiRetrigVolume, FollowsTheTable) {
    // Starting from 40: 0 and 8 keep the volume. 1 to 5 subtract 1, 2, 4, 8 and 16. 6 takes two
    // thirds (26) and 7 halves it. 9 to D add 1, 2, 4, 8 and 16. E takes three halves (60) and F
    // doubles.
    const int expected[16] = {40, 39, 38, 36, 32, 24, 26, 20, 40, 41, 42, 44, 48, 56, 60, 80};
    for (int x = 0; x < 16; ++x) EXPECT_EQ(multiRetrigVolume(40, x), expected[x]) << x;
}

TEST_F(Sequencer, RetrigVolumeIsClampedAndChangeZeroLeavesTheVolumeFlag) {
    Channel ch{};
    Song song{};
    // Tick 2 with interval 2 is a restart tick here. Change 15 doubles 60 to 120, which is held at
    // 64.
    song.tick = 2;
    ch.volume = 60;
    ch.retrigInterval = 2;
    ch.retrigVolumeChange = 15;
    multiRetrig(song, ch);
    EXPECT_EQ(ch.volume, 64);
    EXPECT_EQ(ch.updateFlags, kUpdateVolume | kUpdateRestart);
    ch.updateFlags = 0;
    ch.retrigVolumeChange = 0;
    multiRetrig(song, ch);
    EXPECT_EQ(ch.updateFlags, kUpdateRestart);
}

TEST_F(Sequencer, KeyOffSilencesAnInstrumentWithoutEnvelopeAtOnce) {
    XmModule m = oneChannel();
    m.patterns[0].at(0, 0, 1) = {C4, 1, 0, 0, 0};
    m.patterns[0].at(1, 0, 1) = {97, 0, 0, 0, 0};
    SongPtr song = start(m);
    ASSERT_TRUE(song);
    // Row 0's three ticks, then row 1's row tick with key-off note 97.
    ticks(*song, 4);
    EXPECT_EQ(channel0().keyReleased, 1);
    EXPECT_EQ(channel0().volumeEnvelope.output, 0);
    EXPECT_EQ(channel0().voice->volume, 0);
}

TEST_F(Sequencer, KeyOffWithAnEnvelopeLeavesTheSustainAndFadesOut) {
    XmModule m = oneChannel();
    XmInstrument& ins = m.instruments[0];
    // The sustain point is point 1, at (2, 48). Between x = 2 and x = 6 the envelope falls by 8
    // per tick.
    ins.volumeEnvelope.points = {{0, 64}, {2, 48}, {6, 16}};
    ins.volumeEnvelope.type = kEnvelopeOn | kEnvelopeSustain;
    ins.volumeEnvelope.sustain = 1;
    // The loaded fadeout is twice the stored value, as the format test shows, so fadeoutVolume
    // drops by 8192 per tick.
    ins.fadeout = 4096;
    m.patterns[0].at(0, 0, 1) = {C4, 1, 0, 0, 0};
    m.patterns[0].at(3, 0, 1) = {0, 0, 0, kEffectKeyOff, 0};
    SongPtr song = start(m);
    ASSERT_TRUE(song);
    // After three rows of three ticks, the envelope is held at its sustain point and no fadeout
    // has begun.
    ticks(*song, 9);
    EXPECT_EQ(channel0().volumeEnvelope.output, 48);  // held at the sustain point
    EXPECT_EQ(channel0().fadeoutVolume, 65536);
    // The key-off tick already fades by one step, while the envelope output still stands at 48.
    ticks(*song, 1);  // key-off row
    EXPECT_EQ(channel0().fadeoutVolume, 65536 - 8192);
    EXPECT_EQ(channel0().volumeEnvelope.output, 48);
    ticks(*song, 1);
    // The envelope leaves the sustain point and moves to x = 3: 48 − 8 = 40.
    EXPECT_EQ(channel0().volumeEnvelope.output, 40);
    EXPECT_EQ(channel0().fadeoutVolume, 65536 - 2 * 8192);
}

TEST_F(Sequencer, ArpeggioActsOnLaterTicksOfLinearSongsOnly) {
    for (bool linear : {true, false}) {
        XmModule m = oneChannel();
        m.flags = linear ? 1 : 0;
        m.patterns[0].at(0, 0, 1) = {C4, 1, 0, kEffectArpeggio, 0x47};
        SongPtr song = start(m);
        ASSERT_TRUE(song);
        std::vector<int> offsets;
        for (int i = 0; i < 3; ++i) {
            playerTick(*song);
            offsets.push_back(channel0().periodOffset);
        }
        // At 64 period units per semitone, 4 × 64 = 256 and 7 × 64 = 448. Tick 0 has no offset,
        // and without the linear flag the offset stays at 0.
        EXPECT_EQ(offsets, linear ? std::vector<int>({0, 256, 448}) : std::vector<int>({0, 0, 0}));
    }
}

struct ColumnCase {
    std::uint8_t value;
    int volume, panning;  // after the row tick, from volume 32 and panning 128
    int volumeAfterTick;
};

TEST(VolumeColumn, RowAndTickCommands) {
    // Values 0x10 to 0x50 set the volume to value − 0x10. 0x63 slides down 3 on the row tick and 3
    // more on the later tick, while 0x83 slides only on the row tick. 0xC4 sets the panning to 4 ×
    // 16 = 64. 0xD5 and 0xE5 move the panning 5 left or right. 0x05, 0x55, 0xA3, 0x0F and 0x51
    // change neither the volume nor the panning.
    const ColumnCase cases[] = {
        {0x10, 0, 128, 0},   {0x50, 64, 128, 64}, {0x63, 29, 128, 26}, {0x83, 29, 128, 29},
        {0x73, 35, 128, 38}, {0x9F, 47, 128, 47}, {0xC4, 32, 64, 32},  {0xD5, 32, 123, 32},
        {0xE5, 32, 133, 32}, {0x05, 32, 128, 32}, {0x55, 32, 128, 32}, {0xA3, 32, 128, 32},
        {0x0F, 32, 128, 32}, {0x51, 32, 128, 32}, {0x4F, 63, 128, 63}, {0x6F, 17, 128, 2},
        {0x7F, 47, 128, 62}, {0xCF, 32, 240, 32}, {0xC0, 32, 0, 32},
    };
    for (const ColumnCase& c : cases) {
        Channel ch{};
        ch.volume = 32;
        ch.panning = 128;
        applyVolumeColumn(ch, c.value);
        EXPECT_EQ(ch.volume, c.volume) << std::hex << int(c.value);
        EXPECT_EQ(ch.panning, c.panning) << std::hex << int(c.value);
        volumeColumnTick(ch, c.value);
        EXPECT_EQ(ch.volume, c.volumeAfterTick) << std::hex << int(c.value);
    }
    // Slides stop at 0 and 64, on the row tick and on later ticks.
    const std::pair<std::uint8_t, int> clamps[] = {{0x6F, 0}, {0x8F, 0}, {0x7F, 64}, {0x9F, 64}};
    for (auto [value, limit] : clamps) {
        Channel ch{};
        ch.volume = limit == 0 ? 5 : 60;
        applyVolumeColumn(ch, value);
        EXPECT_EQ(ch.volume, limit) << std::hex << int(value);
        const int before = limit == 0 ? 5 : 60;
        ch.volume = before;
        volumeColumnTick(ch, value);  // 8y and 9y act on the row tick only
        // The test (value >> 4) <= 0x7 picks out 0x6F and 0x7F, which slide again on the later
        // tick and stop at the limit.
        EXPECT_EQ(ch.volume, (value >> 4) <= 0x7 ? limit : before) << std::hex << int(value);
    }
}

TEST(Effects, FineVolumeSlideDownRemembersItsStep) {
    Song song{};
    Channel ch{};
    ch.volume = 20;
    applyRowEffect(song, ch, PatternCell{0, 0, 0, kEffectExtended, 0xB3});
    applyRowEffect(song, ch, PatternCell{0, 0, 0, kEffectExtended, 0xB0});
    // E B3 slides the volume from 20 down to 17, then E B0 repeats the remembered step of 3,
    // giving 14.
    EXPECT_EQ(ch.volume, 14);
    applyRowEffect(song, ch, PatternCell{0, 0, 0, kEffectExtended, 0xA3});  // other sub-commands do nothing
    EXPECT_EQ(ch.volume, 14);
}

}  // namespace
}  // namespace zemb::test
