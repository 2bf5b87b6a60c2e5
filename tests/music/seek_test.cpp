// Seeking by silent mixing: after mixSilently(t) the next block is the block
// that playback from the start reaches at t.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/embedded.h"
#include "music/render.h"
#include "music_fixture.h"

namespace zemb::test {
namespace {

std::vector<std::int16_t> blockAfter(Song& song, int blocks, bool silently) {
    beginRender(song);
    if (silently) mixSilently(blocks * renderBlockFrames() / 44100.0 + 1e-9);
    else
        for (int b = 0; b < blocks; ++b) renderBlock();
    const std::int16_t* block = renderBlock();
    std::vector<std::int16_t> out(block, block + renderBlockFrames() * 2);
    endRender();
    return out;
}

class SeekTest : public MusicTest {};

TEST_F(SeekTest, SilentMixingReachesTheSameSound) {
    const EmbeddedBytes module = moduleBytes();
    SongPtr song = loadBytes({module.data, module.data + module.size});
    ASSERT_TRUE(song);
    for (int blocks : {0, 1, 57, 1000}) {
        const auto played = blockAfter(*song, blocks, false);
        const auto sought = blockAfter(*song, blocks, true);
        EXPECT_EQ(played, sought) << blocks << " blocks";
    }
}

TEST_F(SeekTest, SilentMixingTellsTheFramesLeftBeforeTheMoment) {
    const EmbeddedBytes module = moduleBytes();
    SongPtr song = loadBytes({module.data, module.data + module.size});
    ASSERT_TRUE(song);
    struct Case {
        double seconds;
        int left;
    };
    for (const Case c : {Case{1.0 / 44100.0, 1}, Case{884.0 / 44100.0, 0}, Case{885.0 / 44100.0, 1},
                         Case{12.5, 551250 - 623 * 884}, Case{13.0, 573300 - 648 * 884}}) {
        beginRender(*song);
        EXPECT_EQ(mixSilently(c.seconds), c.left) << c.seconds;
        EXPECT_EQ(ringIndex(), static_cast<int>(std::floor(c.seconds * 44100.0 + 1e-6)) / 884 % mixerConfig().blocks)
            << c.seconds;
        endRender();
    }
}

// Nothing to mix: no frames are left over, no block is mixed, no tick runs.
TEST_F(SeekTest, NothingToMixIsHarmless) {
    Song song{};
    song.tickHandler = [](Song& s) { ++s.tick; };
    song.framesPerTick = 100;
    ASSERT_TRUE(allocateRings());
    setCurrentSong(&song);
    setRingIndex(3);
    EXPECT_EQ(mixSilently(-1.0), 0);
    EXPECT_EQ(mixSilently(0.0), 0);
    EXPECT_EQ(ringIndex(), 3);
    EXPECT_EQ(song.tick, 0);
    EXPECT_EQ(mixSilently(100.0 / 44100.0), 100);  // less than a block: nothing mixed yet
    EXPECT_EQ(ringIndex(), 3);
    EXPECT_EQ(song.tick, 0);
    resetMixer();
    setCurrentSong(&song);
    EXPECT_EQ(mixSilently(10.0), 0);  // not configured: does nothing
    EXPECT_EQ(ringIndex(), 0);
    EXPECT_EQ(song.tick, 0);
    setCurrentSong(nullptr);
}

}  // namespace
}  // namespace zemb::test
