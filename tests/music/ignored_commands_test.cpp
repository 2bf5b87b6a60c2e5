// The effects and volume-column commands the player does not act on, found in
// modules built in code, and `zembtool music check` printing them as JSON.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "music/ignored_commands.h"
#include "music_fixture.h"
#include "support/run_command.h"

namespace zemb::test {
namespace {

// Two orders of one pattern: a vibrato and a volume slide among commands the player does act on.
XmModule moduleWithVibratoAndVolumeSlide() {
    XmModule m;
    m.channels = 4;
    m.orders = {0, 0};
    m.patterns.resize(1);
    m.patterns[0].at(0, 0, 4) = {49, 1, 0x40, 0x0F, 0x06};  // set volume, set speed
    m.patterns[0].at(2, 1, 4) = {49, 1, 0, 0x4, 0x37};      // vibrato
    m.patterns[0].at(5, 3, 4) = {0, 0, 0, 0xA, 0x0F};       // volume slide
    m.patterns[0].at(7, 2, 4) = {0, 0, 0x65, 0x8, 0x80};    // volume-column slide down, set panning
    m.patterns[0].at(9, 0, 4) = {0, 0, 0, 0xE, 0xB2};       // fine volume slide down
    m.patterns[0].at(11, 1, 4) = {0, 0, 0, 0x0, 0x00};      // an empty effect column
    m.instruments.push_back(simpleInstrument({0, 60, 0, -60}, 1, 0, 4));
    return m;
}

TEST(IgnoredCommands, FindsExactlyTheVibratoAndTheVolumeSlideInPlayOrder) {
    SongPtr song = loadModule(moduleWithVibratoAndVolumeSlide());
    ASSERT_TRUE(song);
    const IgnoredCommands found = findIgnoredCommands(*song, 100);
    ASSERT_EQ(found.count, 4u) << "two commands, in each of the two orders";
    ASSERT_EQ(found.listed.size(), 4u);
    const IgnoredCommand expected[] = {{0, 0, 2, 1, "4xy vibrato"}, {0, 0, 5, 3, "Axy volume slide"},
                                       {1, 0, 2, 1, "4xy vibrato"}, {1, 0, 5, 3, "Axy volume slide"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(found.listed[i].order, expected[i].order) << i;
        EXPECT_EQ(found.listed[i].pattern, expected[i].pattern) << i;
        EXPECT_EQ(found.listed[i].row, expected[i].row) << i;
        EXPECT_EQ(found.listed[i].channel, expected[i].channel) << i;
        EXPECT_EQ(found.listed[i].effect, expected[i].effect) << i;
    }
}

TEST(IgnoredCommands, TheListIsCappedTheCountIsNot) {
    SongPtr song = loadModule(moduleWithVibratoAndVolumeSlide());
    ASSERT_TRUE(song);
    const IgnoredCommands found = findIgnoredCommands(*song, 1);
    EXPECT_EQ(found.count, 4u);
    EXPECT_EQ(found.listed.size(), 1u);
}

struct EffectCase {
    std::uint8_t type, parameter;
    const char* name;  // "" when the player acts on it
};

TEST(IgnoredCommands, EffectNamesAndTheOnesThePlayerActsOn) {
    const EffectCase cases[] = {
        {0x0, 0x00, ""},  {0x0, 0x37, ""},  {0x3, 0x10, ""},  {0x5, 0x01, ""},  {0x8, 0x80, ""},
        {0xD, 0x00, ""},  {0xF, 0x06, ""},  {0x14, 0x00, ""}, {0x1B, 0x31, ""}, {0xE, 0xB1, ""},
        {0x1, 0x10, "1xx portamento up"}, {0x4, 0x37, "4xy vibrato"}, {0xA, 0x0F, "Axy volume slide"},
        {0xC, 0x40, "Cxx set volume"},    {0xE, 0xC3, "ECx note cut"}, {0x10, 0x40, "Gxx set global volume"},
        {0x22, 0x00, "Yxy unknown effect"},  {0x30, 0x00, "?xy unknown effect"},
    };
    for (const EffectCase& c : cases)
        EXPECT_EQ(ignoredEffect(c.type, c.parameter), c.name) << int(c.type) << " " << int(c.parameter);
}

TEST(IgnoredCommands, VolumeColumn) {
    EXPECT_EQ(ignoredVolumeCommand(0x00), "");
    EXPECT_EQ(ignoredVolumeCommand(0x30), "");
    EXPECT_EQ(ignoredVolumeCommand(0x50), "");
    EXPECT_EQ(ignoredVolumeCommand(0x6F), "");
    EXPECT_EQ(ignoredVolumeCommand(0xF3), "");
    EXPECT_EQ(ignoredVolumeCommand(0x5A), "volume column 5A (no command)");
    EXPECT_EQ(ignoredVolumeCommand(0xA4), "volume column Ax set vibrato speed");
    EXPECT_EQ(ignoredVolumeCommand(0xB2), "volume column Bx vibrato");
}

TEST(MusicCheck, PrintsTheIgnoredCommandsAsJson) {
    const std::string tool = builtProgram("zembtool");
    if (!std::ifstream(tool)) GTEST_SKIP() << "zembtool is not built";
    const std::string path = std::string(ZEMB_BINARY_DIR) + "/music_check_test.xm";
    const std::vector<std::uint8_t> bytes = writeXm(moduleWithVibratoAndVolumeSlide());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    const CommandResult r = runCommand(tool + " music check " + path);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["file"], path);
    EXPECT_EQ(j["ignoredCount"], 4);
    ASSERT_EQ(j["ignored"].size(), 4u);
    EXPECT_EQ(j["ignored"][0], nlohmann::json::parse(
                                   R"({"order":0,"pattern":0,"row":2,"channel":1,"effect":"4xy vibrato"})"));
    EXPECT_EQ(j["ignored"][3]["effect"], "Axy volume slide");

    std::ofstream(path, std::ios::binary) << "not a module";
    EXPECT_EQ(runCommand(tool + " music check " + path).exitCode, 2);
    EXPECT_EQ(runCommand(tool + " music check " + path + ".missing").exitCode, 2);
}

}  // namespace
}  // namespace zemb::test
