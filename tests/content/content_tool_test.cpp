// zembtool scene check finds the embedded scene streams clean; zembtool
// content: asm writes the stream, disasm prints source that assembles
// to the same bytes, bad input gives one line naming file and line, exit 2.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "content/embedded.h"
#include "support/run_command.h"

namespace zemb::test {
namespace {

// Reads a file whole as bytes. A file that cannot be opened gives an empty string, because the
// stream iterator ends at once.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ContentToolTest, EmbeddedSceneStreamsCheckClean) {
    for (int p = 0; p < kPartCount; ++p) {
        // Each part's embedded stream is written to a temporary file, because the tool reads its
        // input from a path.
        const std::string path = ::testing::TempDir() + "content_part" + std::to_string(p + 1) + ".bin";
        const EmbeddedBytes s = sceneStream(p);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(s.data), static_cast<std::streamsize>(s.size));
        const CommandResult r = runCommand(builtProgram("zembtool") + " scene check " + path);
        EXPECT_EQ(r.exitCode, 0) << "part " << p + 1 << ": " << r.out << r.err;
        // With exceptions turned off, bad JSON parses to a discarded value. The next assertion
        // reports it instead of the test throwing.
        const auto json = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << r.out;
        EXPECT_TRUE(json["problems"].empty()) << json.dump(2);
    }
}

TEST(ContentToolTest, AssemblesAndDisassemblesAContentFile) {
    const std::string tool = builtProgram("zembtool");
    const std::string dir = ::testing::TempDir();
    const std::string source = std::string(ZEMB_SOURCE_DIR) + "/content/scenes/part2.zsrc";
    CommandResult r = runCommand(tool + " content asm " + source + " --out " + dir + "part2.bin");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"kind\":\"scene\""), std::string::npos) << r.out;

    // This is a round trip: assemble the checked-in source, disassemble that binary, then assemble
    // the result again. Only the two binaries must match byte for byte. The disassembled text may
    // differ from the original source.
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

    // The byte at offset 1 is 0x28, which is 40. The tool reports it by offset as an unknown
    // operator type.
    std::ofstream(dir + "bad.bin", std::ios::binary) << std::string("\x01\x28", 2);
    r = runCommand(tool + " content disasm " + dir + "bad.bin");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, dir + "bad.bin: offset 1: unknown operator type 40\n");

    // A missing input file and an unknown subcommand also exit with status 2, though their
    // messages are not checked.
    r = runCommand(tool + " content asm " + dir + "missing.zsrc --out " + dir + "x.bin");
    EXPECT_EQ(r.exitCode, 2);
    r = runCommand(tool + " content frobnicate");
    EXPECT_EQ(r.exitCode, 2);
}

TEST(ContentToolTest, AssemblesOnlyWhatSceneCheckAccepts) {
    const std::string tool = builtProgram("zembtool");
    const std::string dir = ::testing::TempDir();
    // Two boxes, the second one's modifier on the first one's mesh: it
    // assembles, but the scene check finds that and the missing camera.
    std::ofstream(dir + "nocamera.zsrc") << "scene\nmaterial plain\n  diffuse #ffffffff\nend\n"
                                            "object box\n  generator BoxMeshOp sizeX=1 sizeY=1 sizeZ=1 levels=0\n"
                                            "  material plain\nend\n"
                                            "object other\n  generator BoxMeshOp 1 1 1 0\n"
                                            "  modify TwistOp target=box axis=y angle=[(0, 1)]\n"
                                            "  material plain\nend\n";
    const CommandResult r = runCommand(tool + " content asm " + dir + "nocamera.zsrc --out " + dir + "nocamera.bin");
    EXPECT_EQ(r.exitCode, 2) << r.out;
    const std::string file = dir + "nocamera.zsrc";
    EXPECT_EQ(r.err, file + ":11: object 1 modifier: TwistOp targets slot 0, not its object's mesh in slot 1\n" + file +
                         ":1: the scene has no camera (no CameraOp object)\n");
    EXPECT_TRUE(r.out.empty()) << r.out;
    // Opening the output for reading must fail, because a refused stream leaves no file behind.
    std::ifstream written(dir + "nocamera.bin");
    EXPECT_FALSE(written.good()) << "nothing is written for a stream that would be refused";
}

TEST(ContentToolTest, ControlBytesInMessagesArePrintedEscaped) {
    const std::string tool = builtProgram("zembtool");
    const std::string dir = ::testing::TempDir();
    // Ten raw bytes that mix DEL, other control bytes and a terminal escape sequence. The tool
    // must echo them back escaped.
    std::ofstream(dir + "binary.zsrc", std::ios::binary) << std::string("\x7f" "ELF\x02\x01\x1b[2J", 10);
    const CommandResult r = runCommand(tool + " content asm " + dir + "binary.zsrc --out " + dir + "binary.bin");
    EXPECT_EQ(r.exitCode, 2);
    // Any byte other than newline outside space to tilde fails. Where char is signed, bytes of
    // 0x80 and above read as negative and also fail.
    for (char c : r.err) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << "raw byte " << int(c) << " in " << r.err;
    EXPECT_NE(r.err.find("\\x7f"), std::string::npos) << r.err;
}

TEST(ContentToolTest, DisasmToAFilePrintsOneLineOfJson) {
    const std::string tool = builtProgram("zembtool");
    const std::string dir = ::testing::TempDir();
    const std::string source = std::string(ZEMB_SOURCE_DIR) + "/content/textures/group1.zsrc";
    ASSERT_EQ(runCommand(tool + " content asm " + source + " --out " + dir + "g1.bin").exitCode, 0);
    const CommandResult r = runCommand(tool + " content disasm " + dir + "g1.bin --out " + dir + "g1.zsrc");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // With --out, stdout holds exactly one JSON object: it starts at offset 0 and its only newline
    // is the last character.
    EXPECT_EQ(r.out.find("{\"bytes\":"), 0u) << r.out;
    EXPECT_NE(r.out.find("\"kind\":\"textures\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"out\":\"" + dir + "g1.zsrc\""), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);
}

}  // namespace
}  // namespace zemb::test
