// The effects and volume-column commands the player does not act on, found in
// modules built in code (`zembtool music check`: music_command_test.cpp).
#include <gtest/gtest.h>

#include "music/ignored_commands.h"
#include "music_fixture.h"

namespace zemb::test {
namespace {

// Both orders play pattern 0, so each of the two ignored cells is reported twice; within one order
// the vibrato comes before the volume slide.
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

// The second argument caps how many entries are listed; the count still covers every ignored
// command, so a cap of 1 lists 1 of 4.
TEST(IgnoredCommands, TheListIsCappedTheCountIsNot) {
    SongPtr song = loadModule(moduleWithVibratoAndVolumeSlide());
    ASSERT_TRUE(song);
    const IgnoredCommands found = findIgnoredCommands(*song, 1);
    EXPECT_EQ(found.count, 4u);
    EXPECT_EQ(found.listed.size(), 1u);
}

struct EffectCase {
    std::uint8_t type, parameter;
    // `name` is compared with the result of ignoredEffect.
    const char* name;  // "" when the player acts on it
};

// The empty names are effects the player acts on, among them type 0 with parameter 00.
TEST(IgnoredCommands, EffectNamesAndTheOnesThePlayerActsOn) {
    // Type 0xE depends on the high nibble of its parameter: EB1 is acted on and EC3 is named.
    // Types 0x22 and 0x30 get generic unknown-effect names.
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

// Values in the unlisted ranges return an empty string; 0x5A falls in the 0x5x range yet is
// reported as having no command, and the Ax and Bx vibrato commands are named.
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

}  // namespace
}  // namespace zemb::test
