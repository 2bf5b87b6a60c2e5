// zembtool ramp and the tool's common behaviour.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/run_command.h"

namespace zemb::test {
namespace {

TEST(ZembTool, RampPrintsThreeChannelsOf256) {
    const CommandResult r = runCommand(builtProgram("zembtool") + " ramp --t 10");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    for (const char* channel : {"red", "green", "blue"}) ASSERT_EQ(json[channel].size(), 256u);
    EXPECT_EQ(json["red"], json["blue"]);  // red and blue follow the same formula
    EXPECT_NE(json["red"], json["green"]);
}

TEST(ZembTool, RampSecondPassIsSeeded) {
    const auto a = runCommand(builtProgram("zembtool") + " ramp --t 10 --second-pass --seed 7");
    const auto b = runCommand(builtProgram("zembtool") + " ramp --t 10 --second-pass --seed 7");
    const auto c = runCommand(builtProgram("zembtool") + " ramp --t 10 --second-pass --seed 8");
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out, c.out);
}

TEST(ZembTool, BadArgumentsGiveOneLineAndStatus2) {
    for (const char* args : {"ramp --t", "ramp --t abc", "ramp --t 1 --bogus", "nosuchcommand", ""}) {
        const CommandResult r = runCommand(builtProgram("zembtool") + " " + args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_FALSE(r.err.empty()) << args;
    }
}

TEST(ZembTool, ADirectoryGivenAsAnInputFileIsUnreadable) {
    const std::string dir = ::testing::TempDir();
    for (const std::string& args : {"mesh build @" + dir + " --out x.json", "scene check " + dir,
                                   "texture run " + dir + " --slot 3 --out x.png", "content asm " + dir + " --out x.bin",
                                   "content disasm " + dir, "music info " + dir}) {
        const CommandResult r = runCommand(builtProgram("zembtool") + " " + args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.err.find("cannot read"), std::string::npos) << args << ": " << r.err;
    }
}

}  // namespace
}  // namespace zemb::test
