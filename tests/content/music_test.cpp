// The embedded module: it loads with the player's loader, has the shape the
// demo wants, loops seamlessly at 75 s, stays small, and its whole loop renders
// with headroom (peak below -1 dBFS, nothing clipped) and in stereo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>

#include "content/embedded.h"
#include "content_sources.h"
#include "music/loader.h"
#include "music/memory_file.h"
#include "music/render.h"

namespace zemb::test {
namespace {

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        setModuleSource(embeddedModule, static_cast<std::int32_t>(embeddedModuleLength));
        installMemoryFileCallbacks();
        std::string reason;
        song = loadSong(nullptr, reason);
        ASSERT_NE(song, nullptr) << reason;
    }
    void TearDown() override {
        if (song) freeSong(song);
    }
    Song* song = nullptr;
};

TEST_F(ModuleTest, LoadsWithTheShapeTheDemoWants) {
    EXPECT_GE(song->channelCount, 8);
    EXPECT_LE(song->channelCount, 16);
    EXPECT_EQ(song->flags & 1, 1) << "linear frequency table";
    EXPECT_EQ(song->songLength, 12) << "six sections of two patterns";
    EXPECT_EQ(song->restartPosition, 0);
    EXPECT_GT(song->instrumentCount, 8);
}

// Seconds from the start of order `first` to the start of order `first + count`,
// following the speed and BPM commands as the player does: a tick is a whole
// number of frames at 44.1 kHz.
double secondsOfOrders(const Song& song, int first, int count) {
    int speed = song.defaultTempo;
    int bpm = song.defaultBpm;
    long frames = 0;
    for (int order = 0; order < first + count; ++order) {
        const Pattern& pattern = song.patterns[song.orderTable[order]];
        for (int row = 0; row < pattern.rows; ++row) {
            for (int c = 0; c < song.channelCount; ++c) {
                const PatternCell& cell = patternCell(pattern, row, c, song.channelCount);
                if (cell.effectType != 0xF) continue;
                if (cell.effectParameter < 32) speed = cell.effectParameter;
                else bpm = cell.effectParameter;
            }
            if (order >= first) frames += static_cast<long>(speed) * (44100 * 5 / 2 / bpm);
        }
    }
    return frames / 44100.0;
}

// Six sections of 12.5 s: the speed and BPM commands of the patterns, played in
// order, add up to 75 s of frames at 44.1 kHz, so the loop meets the timeline.
TEST_F(ModuleTest, OneLoopLastsSeventyFiveSeconds) {
    EXPECT_NEAR(secondsOfOrders(*song, 0, song->songLength), 75.0, 0.005);
}

// The scenes count their track times in beats of the music: each scene names a
// tempo, and 32 beats at that tempo last as long as the module's section that
// plays under the part, so keys written on a beat land on it.
TEST_F(ModuleTest, EveryScenesBeatsFillItsSectionOfTheMusic) {
    constexpr int kBeatsPerPart = 32;
    constexpr int kOrdersPerSection = 2;
    const std::regex bpmLine(R"((^|\n)bpm +([0-9.]+))");
    int part = 0;
    for (const ContentSource& source : contentSources()) {
        if (source.path.find("/scenes/") == std::string::npos) continue;
        SCOPED_TRACE(source.path);
        std::smatch m;
        const std::string text = readText(source.path);
        ASSERT_TRUE(std::regex_search(text, m, bpmLine)) << "the scene names the music's tempo";
        const double partSeconds = kBeatsPerPart * 60.0 / std::stod(m[2].str());
        EXPECT_NEAR(partSeconds, 12.5, 1e-9) << "32 beats are the part's 12.5 s";
        EXPECT_NEAR(secondsOfOrders(*song, part * kOrdersPerSection, kOrdersPerSection), partSeconds, 0.005)
            << "the music's section under part " << part + 1;
        ++part;
    }
    EXPECT_EQ(part, 6);
}

// Only what the sequencer plays: arpeggio, panning, speed/BPM and multi retrig
// among the effects, and set-volume in the volume column; notes 1..96 or key-off.
TEST_F(ModuleTest, UsesOnlyTheSupportedCommands) {
    for (int p = 0; p < song->patternCount; ++p) {
        const Pattern& pattern = song->patterns[p];
        for (int row = 0; row < pattern.rows; ++row)
            for (int c = 0; c < song->channelCount; ++c) {
                const PatternCell& cell = patternCell(pattern, row, c, song->channelCount);
                const int e = cell.effectType;
                EXPECT_TRUE(e == 0x0 || e == 0x8 || e == 0xF || e == 0x1B) << "effect " << e << " at " << p << "/" << row;
                EXPECT_TRUE(cell.volume == 0 || (cell.volume >= 0x10 && cell.volume <= 0x50))
                    << "volume column " << int(cell.volume) << " at " << p << "/" << row;
                EXPECT_TRUE(cell.note <= 96 || cell.note == 0xFF);
            }
    }
}

// Figures of one whole loop (75 s) as the player mixes it.
struct LoopFigures {
    int peak = 0;         // largest magnitude of a sample
    long atLimit = 0;     // samples at -32768 or 32767
    double energy = 0;    // sum of squares over both sides
    double mid = 0, side = 0, leftRight = 0, left = 0, right = 0;  // sums of squares and of products
    long frames = 0;
};

LoopFigures renderLoop(Song& song) {
    LoopFigures f;
    if (!beginRender(song)) return f;
    const int blockFrames = renderBlockFrames();
    const long frames = 75L * 44100;
    for (; f.frames < frames; f.frames += blockFrames) {
        const std::int16_t* block = renderBlock();
        for (int i = 0; i < blockFrames; ++i) {
            const int l = block[2 * i], r = block[2 * i + 1];
            f.peak = std::max({f.peak, std::abs(l), std::abs(r)});
            f.atLimit += (l == 32767 || l == -32768) + (r == 32767 || r == -32768);
            const double m = (l + r) / 2.0, s = (l - r) / 2.0;
            f.mid += m * m;
            f.side += s * s;
            f.leftRight += static_cast<double>(l) * r;
            f.left += static_cast<double>(l) * l;
            f.right += static_cast<double>(r) * r;
            f.energy += static_cast<double>(l) * l + static_cast<double>(r) * r;
        }
    }
    endRender();
    return f;
}

TEST_F(ModuleTest, TheWholeLoopRendersWithHeadroom) {
    const LoopFigures f = renderLoop(*song);
    ASSERT_GT(f.frames, 0);
    const double peakDb = 20 * std::log10(f.peak / 32768.0);
    EXPECT_LT(peakDb, -1.0);
    EXPECT_EQ(f.atLimit, 0) << "clipped";
    // Not silence either: an RMS level above -40 dBFS.
    const double rmsDb = 10 * std::log10(f.energy / (f.frames * 2.0) / (32768.0 * 32768.0));
    EXPECT_GT(rmsDb, -40.0);
}

// The instruments are spread across the stereo field (kick, snare and bass stay in
// the middle, so the loop is far from wide, but it is not near mono either): the
// sides are less alike than a correlation of 0.95, and the side signal is no more
// than 16 dB under the middle one. A module with every channel centred has 1 and
// no side signal at all.
TEST_F(ModuleTest, TheLoopIsNotNearMono) {
    const LoopFigures f = renderLoop(*song);
    ASSERT_GT(f.mid, 0.0);
    const double correlation = f.leftRight / std::sqrt(f.left * f.right);
    const double sideToMidDb = 10 * std::log10(f.side / f.mid);
    EXPECT_LT(correlation, 0.95);
    EXPECT_GT(sideToMidDb, -16.0);
}

// 8-bit samples wherever the noise floor hides them, and short loops: the
// written module is at most 200 KB.
TEST(EmbeddedModule, IsAtMost200KB) {
    EXPECT_GT(embeddedModuleLength, 0u);
    EXPECT_LE(embeddedModuleLength, 200u * 1024u);
}

}  // namespace
}  // namespace zemb::test
