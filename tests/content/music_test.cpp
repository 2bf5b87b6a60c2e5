// The embedded module: it loads with the player's loader, has the shape the
// demo wants, loops seamlessly at 75 s, and its first ten seconds render with
// headroom (peak below -1 dBFS, nothing clipped).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "content/embedded.h"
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

// Six sections of 12.5 s: the speed and BPM commands of the patterns, played in
// order, add up to 75 s of frames at 44.1 kHz, so the loop meets the timeline.
TEST_F(ModuleTest, OneLoopLastsSeventyFiveSeconds) {
    int speed = song->defaultTempo;
    int bpm = song->defaultBpm;
    long frames = 0;
    for (int order = 0; order < song->songLength; ++order) {
        const Pattern& pattern = song->patterns[song->orderTable[order]];
        for (int row = 0; row < pattern.rows; ++row) {
            for (int c = 0; c < song->channelCount; ++c) {
                const PatternCell& cell = patternCell(pattern, row, c, song->channelCount);
                if (cell.effectType != 0xF) continue;
                if (cell.effectParameter < 32) speed = cell.effectParameter;
                else bpm = cell.effectParameter;
            }
            frames += static_cast<long>(speed) * (44100 * 5 / 2 / bpm);
        }
    }
    EXPECT_NEAR(frames / 44100.0, 75.0, 0.005);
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

TEST_F(ModuleTest, FirstTenSecondsRenderWithHeadroom) {
    ASSERT_TRUE(beginRender(*song));
    const int blockFrames = renderBlockFrames();
    const long frames = 10L * 44100;
    int peak = 0;
    double energy = 0;
    for (long done = 0; done < frames; done += blockFrames) {
        const std::int16_t* block = renderBlock();
        for (int i = 0; i < blockFrames * 2; ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(block[i])));
            energy += static_cast<double>(block[i]) * block[i];
        }
    }
    endRender();
    const double peakDb = 20 * std::log10(peak / 32768.0);
    EXPECT_LT(peakDb, -1.0);
    EXPECT_LT(peak, 32767) << "clipped";
    // Not silence either: an RMS level above -40 dBFS.
    const double rmsDb = 10 * std::log10(energy / (frames * 2.0) / (32768.0 * 32768.0));
    EXPECT_GT(rmsDb, -40.0);
}

}  // namespace
}  // namespace zemb::test
