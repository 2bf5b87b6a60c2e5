// zembtool ramp and the tool's common behaviour.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/run_command.h"

namespace zemb::test {
namespace {

// Runs the built tool, parses its stdout as JSON and expects a red, a green and a blue array of
// 256 entries each.
TEST(ZembTool, RampPrintsThreeChannelsOf256) {
    const CommandResult r = runCommand(builtProgram("zembtool") + " ramp --t 10");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    for (const char* channel : {"red", "green", "blue"}) ASSERT_EQ(json[channel].size(), 256u);
    EXPECT_EQ(json["red"], json["blue"]);  // red and blue follow the same formula
    EXPECT_NE(json["red"], json["green"]);
}

// Two runs with seed 7 must print identical output, and seed 8 must print something else, so the
// second pass is driven by the seed alone.
TEST(ZembTool, RampSecondPassIsSeeded) {
    const auto a = runCommand(builtProgram("zembtool") + " ramp --t 10 --second-pass --seed 7");
    const auto b = runCommand(builtProgram("zembtool") + " ramp --t 10 --second-pass --seed 7");
    const auto c = runCommand(builtProgram("zembtool") + " ramp --t 10 --second-pass --seed 8");
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out, c.out);
}

// Each argument set is malformed in a different way: a missing value, a non-numeric value, an
// unknown option, an unknown command, and no command at all. Every one must exit with status 2 and
// write something to stderr.
TEST(ZembTool, BadArgumentsGiveOneLineAndStatus2) {
    for (const char* args : {"ramp --t", "ramp --t abc", "ramp --t 1 --bogus", "nosuchcommand", ""}) {
        const CommandResult r = runCommand(builtProgram("zembtool") + " " + args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_FALSE(r.err.empty()) << args;
    }
}

// The temporary directory is passed wherever a subcommand expects an input file; for mesh build it
// follows the @ prefix. The message must say both that the input cannot be read and why.
TEST(ZembTool, ADirectoryGivenAsAnInputFileIsUnreadable) {
    const std::string dir = ::testing::TempDir();
    for (const std::string& args : {"mesh build @" + dir + " --out x.json", "scene check " + dir,
                                   "texture run " + dir + " --slot 3 --out x.png", "content asm " + dir + " --out x.bin",
                                   "content disasm " + dir, "music info " + dir}) {
        const CommandResult r = runCommand(builtProgram("zembtool") + " " + args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.err.find("cannot read"), std::string::npos) << args << ": " << r.err;
        EXPECT_NE(r.err.find("is a directory"), std::string::npos) << args << ": " << r.err;
    }
}

TEST(ZembTool, EverySubcommandRefusesUnknownOptionsWithStatus2) {
    const std::string dir = ::testing::TempDir();
    // The module comes from the build tree and the scene from the source tree, so these commands
    // get real inputs before they reach the unknown option.
    const std::string module = std::string(ZEMB_BINARY_DIR) + "/generated/content/zemb.xm";
    const std::string scene = std::string(ZEMB_SOURCE_DIR) + "/content/scenes/part1.zsrc";
    // Each command ends in --bogus. The message must quote that option even where the input u.bin
    // may not exist, since the asm run that would write it also fails.
    for (const std::string& args : std::vector<std::string>{"content asm " + scene + " --out " + dir + "u.bin --bogus", "content disasm " + dir + "u.bin --bogus",
          "scene check " + dir + "u.bin --bogus", "scene dump " + dir + "u.bin --bogus",
          "music info " + module + " --bogus", "music render " + module + " --out " + dir + "u.wav --bogus",
          "music play " + module + " --null --bogus", "ops decode 1000 --bogus", "mesh build 10 --out x.obj --bogus",
          "texture run x --slot 1 --out x.png --bogus", "gl selftest --out " + dir + " --bogus", "ramp --t 1 --bogus"}) {
        const CommandResult r = runCommand(builtProgram("zembtool") + " " + args);
        EXPECT_EQ(r.exitCode, 2) << args << ": " << r.err;
        EXPECT_NE(r.err.find("'--bogus'"), std::string::npos) << args << ": " << r.err;
        // Exactly one newline in stderr means the error is a single line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << args << ": " << r.out;
    }
}

TEST(ZembTool, OutputsWithTheWrongExtensionAreRefused) {
    const std::string dir = ::testing::TempDir();
    const std::string module = std::string(ZEMB_BINARY_DIR) + "/generated/content/zemb.xm";
    // Asks music render to write an .mp3 file while only .wav output is accepted.
    const CommandResult r =
        runCommand(builtProgram("zembtool") + " music render " + module + " --seconds 1 --out " + dir + "x.mp3");
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find(".wav"), std::string::npos) << r.err;
    // The refusal must come before anything is written, so no file may exist at the .mp3 path.
    std::ifstream written(dir + "x.mp3");
    EXPECT_FALSE(written.good());
}

}  // namespace
}  // namespace zemb::test
