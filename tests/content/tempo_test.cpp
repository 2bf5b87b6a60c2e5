// The scenes count their track times in beats of the music: each scene names a
// tempo, and 32 beats at that tempo last exactly as long as the module's
// section that plays under the part, so keys written on a beat land on it.
#include <gtest/gtest.h>

#include <regex>

#include "content/embedded.h"
#include "content_sources.h"
#include "music/loader.h"
#include "music/memory_file.h"

namespace zemb::test {
namespace {

constexpr int kBeatsPerPart = 32;
constexpr int kOrdersPerSection = 2;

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
                if (cell.effectType != 0xF || cell.effectParameter == 0) continue;
                if (cell.effectParameter < 32) speed = cell.effectParameter;
                else bpm = cell.effectParameter;
            }
            if (order >= first) frames += static_cast<long>(speed) * (44100 * 5 / 2 / bpm);
        }
    }
    return frames / 44100.0;
}

TEST(TempoTest, EveryScenesBeatsFillItsSectionOfTheMusic) {
    setModuleSource(embeddedModule, static_cast<std::int32_t>(embeddedModuleLength));
    installMemoryFileCallbacks();
    std::string reason;
    Song* song = loadSong(nullptr, reason);
    ASSERT_NE(song, nullptr) << reason;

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
    freeSong(song);
}

}  // namespace
}  // namespace zemb::test
