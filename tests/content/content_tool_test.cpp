// zembtool content: asm writes the stream, disasm prints source that assembles
// to the same bytes, bad input gives one line naming file and line, exit 2.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/run_command.h"

namespace zemb::test {
namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ContentToolTest, AssemblesAndDisassemblesAContentFile) {
    const std::string tool = builtProgram("zembtool");
    const std::string dir = ::testing::TempDir();
    const std::string source = std::string(ZEMB_SOURCE_DIR) + "/content/scenes/part2.zsrc";
    CommandResult r = runCommand(tool + " content asm " + source + " --out " + dir + "part2.bin");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"kind\":\"scene\""), std::string::npos) << r.out;

    r = runCommand(tool + " content disasm " + dir + "part2.bin --out " + dir + "part2.zsrc");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = runCommand(tool + " content asm " + dir + "part2.zsrc --out " + dir + "part2again.bin");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(slurp(dir + "part2.bin"), slurp(dir + "part2again.bin"));
}

TEST(ContentToolTest, BadInputIsOneLineAndExitStatusTwo) {
    const std::string tool = builtProgram("zembtool");
    const std::string dir = ::testing::TempDir();
    std::ofstream(dir + "bad.zsrc") << "textures\nPlasmaOp 0 1 2 #ffffff\nkeep 31\n";
    CommandResult r = runCommand(tool + " content asm " + dir + "bad.zsrc --out " + dir + "bad.bin");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, dir + "bad.zsrc:3: slot 31 is out of range (image slots are 0 to 29)\n");

    std::ofstream(dir + "bad.bin", std::ios::binary) << std::string("\x01\x28", 2);
    r = runCommand(tool + " content disasm " + dir + "bad.bin");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, dir + "bad.bin: offset 1: unknown operator type 40\n");

    r = runCommand(tool + " content asm " + dir + "missing.zsrc --out " + dir + "x.bin");
    EXPECT_EQ(r.exitCode, 2);
    r = runCommand(tool + " content frobnicate");
    EXPECT_EQ(r.exitCode, 2);
}

}  // namespace
}  // namespace zemb::test
