// The module generator's composer, checked against the score format as
// content/music/score.txt describes it, on a score small enough to follow by hand.
#include <gtest/gtest.h>

#include "content/score/score.h"
#include "content/score/xm_module.h"

namespace zemb::test {
namespace {

// Eight channels (the fewest a module may have): a drum part with every kind
// of step, a drum part that plays once, four silent drums, a melody of one bar
// (A4 for two steps, C#5, then rests) panned to 200, and its echo two steps later.
constexpr const char* kScore = R"(title tiny
speed 6
tempo 150 140 32
instrument k kick
instrument l lead
channel d1 drums k volume=40
channel d2 drums k
channel d3 drums k
channel d4 drums k
channel d5 drums k
channel d6 drums k
channel m melody l volume=32 pan=200
channel e echo m delay=2 scale=0.5
section one
chords Am:8
d1 X.x.o.g.^...*...
d2 X............... !
m A4:2 C#5 .:13 |
)";

constexpr int kChannels = 8;
constexpr int kD1 = 0, kD2 = 1, kMelody = 6, kEcho = 7;
constexpr std::uint8_t kA4 = 9 + 4 * 12 + 1;   // XM notes count from 1 at C-0
constexpr std::uint8_t kCs5 = 1 + 5 * 12 + 1;

const XmCell& cellAt(const xmgen::Module& m, int row, int channel) {
    const XmPattern& p = m.patterns.at(static_cast<size_t>(row / 64));
    return p.cells.at(static_cast<size_t>((row % 64) * kChannels + channel));
}

TEST(Composer, OneSectionIsTwoPatternsOfSixtyFourRows) {
    const xmgen::Module m = xmgen::composeModule(kScore);
    EXPECT_EQ(m.name, "tiny");
    EXPECT_EQ(m.channels, kChannels);
    EXPECT_EQ(m.defaultTempo, 6);
    EXPECT_EQ(m.defaultBpm, 150);
    EXPECT_EQ(m.restartPosition, 0);
    EXPECT_EQ(m.orders, (std::vector<std::uint8_t>{0, 1}));
    ASSERT_EQ(m.patterns.size(), 2u);
    for (const XmPattern& p : m.patterns) {
        EXPECT_EQ(p.rows, 64);
        EXPECT_EQ(p.cells.size(), 64u * kChannels);
    }
    EXPECT_EQ(m.instruments.size(), 2u);
}

// The BPM is set at row 0 and changed at row 32, in some channel's effect column.
TEST(Composer, TempoCommandsAtTheStartAndTheSwitchRow) {
    const xmgen::Module m = xmgen::composeModule(kScore);
    for (int row = 0; row < 128; ++row) {
        int found = -1;
        for (int c = 0; c < kChannels; ++c)
            if (cellAt(m, row, c).effect == 0xF) found = cellAt(m, row, c).parameter;
        EXPECT_EQ(found, row == 0 ? 150 : row == 32 ? 140 : -1) << "row " << row;
    }
}

TEST(Composer, DrumStepsRepeatOverTheSectionWithFallingVolumes) {
    const xmgen::Module m = xmgen::composeModule(kScore);
    for (int bar = 0; bar < 8; ++bar) {
        SCOPED_TRACE(testing::Message() << "bar " << bar);
        const int r = bar * 16;
        const XmCell& accent = cellAt(m, r, kD1);
        EXPECT_EQ(accent.instrument, 1);
        EXPECT_EQ(accent.volume, 0x10 + 40);  // the channel's volume
        int previous = accent.volume;
        for (int step : {2, 4, 6}) {  // hit, softer, ghost
            const XmCell& c = cellAt(m, r + step, kD1);
            EXPECT_EQ(c.note, accent.note) << step;
            EXPECT_EQ(c.instrument, 1) << step;
            EXPECT_LT(c.volume, previous) << step;
            EXPECT_GT(c.volume, 0x10) << step;
            previous = c.volume;
        }
        EXPECT_EQ(cellAt(m, r + 8, kD1).note, 97);  // key off
        EXPECT_EQ(cellAt(m, r + 8, kD1).instrument, 0);
        const XmCell& roll = cellAt(m, r + 12, kD1);
        EXPECT_EQ(roll.note, accent.note);
        EXPECT_EQ(roll.effect, 0x1B);  // multi retrig
        EXPECT_NE(roll.parameter & 15, 0) << "a retrig interval";
        for (int step : {1, 3, 5, 7, 9, 10, 11, 13, 14, 15}) EXPECT_EQ(cellAt(m, r + step, kD1).note, 0) << step;
        // The part marked with '!' plays once.
        EXPECT_EQ(cellAt(m, r, kD2).note, bar == 0 ? accent.note : 0);
    }
    for (int c = 2; c < 6; ++c)
        for (int row = 0; row < 128; ++row) EXPECT_EQ(cellAt(m, row, c).note, 0) << c << " " << row;
}

TEST(Composer, MelodyRepeatsByTheBarAndItsEchoFollowsSofter) {
    const xmgen::Module m = xmgen::composeModule(kScore);
    for (int row = 0; row < 128; ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        const int step = row % 16;
        const XmCell& c = cellAt(m, row, kMelody);
        const std::uint8_t note = step == 0 ? kA4 : step == 2 ? kCs5 : 0;
        EXPECT_EQ(c.note, note);
        if (note) {
            EXPECT_EQ(c.instrument, 2);
            EXPECT_EQ(c.volume, 0x10 + 32);
            if (c.effect != 0xF) {  // the channel's panning, where no tempo command took the column
                EXPECT_EQ(c.effect, 0x8);
                EXPECT_EQ(c.parameter, 200);
            }
        }
        const XmCell& e = cellAt(m, (row + 2) % 128, kEcho);
        EXPECT_EQ(e.note, note);
        if (note) {
            EXPECT_EQ(e.instrument, 2);
            EXPECT_EQ(e.volume, 0x10 + 16);  // half as loud
        }
    }
}

// An echo's scale that is not a number from 0 to 1 is the score's error at its
// line (the page and `zemb --content` report it), never an escaped exception or
// a volume computed from infinity; more than 1 plays as loud as its source.
TEST(Composer, EchoScaleIsANumberFromZeroToOne) {
    const std::string base = kScore;
    const int line = 13;  // the echo channel's line in kScore
    for (const char* bad : {"x", "0.5x", "", "inf", "nan", "-0.5", "1e999"}) {
        SCOPED_TRACE(bad);
        std::string score = base;
        score.replace(score.find("scale=0.5"), 9, std::string("scale=") + bad);
        try {
            xmgen::composeModule(score);
            ADD_FAILURE() << "accepted";
        } catch (const xmgen::ScoreError& e) {
            EXPECT_EQ(e.line, line);
        }
    }
    std::string loud = base;
    loud.replace(loud.find("scale=0.5"), 9, "scale=3");
    const xmgen::Module m = xmgen::composeModule(loud);
    EXPECT_EQ(cellAt(m, 2, kEcho).volume, 0x10 + 32);  // the source's own volume
}

// The page's way in: the same bytes as composing and writing, again when the
// instruments come from what the first composition made; a problem as its line
// and reason instead of an exception.
TEST(Composer, ComposeXmGivesTheModuleOrTheProblem) {
    const std::vector<std::uint8_t> written = xmgen::writeXm(xmgen::composeModule(kScore));
    for (int round = 0; round < 2; ++round) {
        const xmgen::ComposedXm composed = xmgen::composeXm(kScore);
        EXPECT_EQ(composed.error, "");
        EXPECT_EQ(composed.bytes, written) << "round " << round;
    }
    std::string bad = kScore;
    bad.replace(bad.find("speed 6"), 7, "speed six");
    const xmgen::ComposedXm refused = xmgen::composeXm(bad);
    EXPECT_TRUE(refused.bytes.empty());
    EXPECT_EQ(refused.line, 2);
    EXPECT_NE(refused.error.find("six"), std::string::npos) << refused.error;
}

// Lines may end in CR LF and the last one without an end; words may be apart
// by tabs and runs of blanks (after the title line, whose text is kept as
// written): the module is the same.
TEST(Composer, LineEndsAndBlanksDoNotChangeTheModule) {
    const std::string text = kScore;
    const std::size_t titleEnd = text.find('\n');
    std::string crlf = text.substr(0, titleEnd);
    for (const char c : text.substr(titleEnd)) {
        if (c == '\n') crlf += "\r\n";
        else if (c == ' ') crlf += " \t ";
        else crlf += c;
    }
    crlf.resize(crlf.size() - 2);  // no end on the last line
    EXPECT_EQ(xmgen::writeXm(xmgen::composeModule(crlf)), xmgen::writeXm(xmgen::composeModule(kScore)));
}

// Problems are reported at their line, empty lines counted.
TEST(Composer, ProblemsCarryTheirLineNumber) {
    for (const char* text : {"title t\n\nbogus x\n", "title t\r\n\r\nbogus x", "\n\n  bogus"}) {
        try {
            xmgen::composeModule(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const xmgen::ScoreError& e) {
            EXPECT_EQ(e.line, 3) << text;
            EXPECT_STREQ(e.what(), "unknown statement 'bogus'") << text;
        }
    }
}

}  // namespace
}  // namespace zemb::test
