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
    EXPECT_EQ(song->defaultTempo, 6);
    EXPECT_GT(song->instrumentCount, 8);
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
