// zembtool texture run / sheet: outputs, and one-line errors with status 2.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/run_command.h"

namespace zemb::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each test gets a fresh directory from mkdtemp for its inputs and outputs; TearDown deletes it
// with everything the tool wrote.
class TextureCommand : public ::testing::Test {
protected:
    // Writes `bytes` to a file in a fresh directory and returns its path.
    std::string file(const std::string& name, const Bytes& bytes) {
        const std::string path = dir_ + "/" + name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the tool reads it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::string out(const std::string& name) { return dir_ + "/" + name; }
    CommandResult tool(const std::string& args) {
        // --embedded-font goes after the caller's arguments, so every command, including the
        // malformed ones, renders text with the same face.
        return runCommand(builtProgram("zembtool") + " texture " + args + " --embedded-font");
    }
    // Returns the whole file as bytes, or an empty vector when the file cannot be opened.
    static Bytes read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array rather
        // than a string literal.
        char pattern[] = "/tmp/zemb-texture-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }

    std::string dir_;
};

// Checker of 2 × 2 cells in red (slot 1), brightness doubled into slot 1; keeps 1, 0.
const Bytes kGroup = {2, 11, 1, 1, 2, 2, 255, 0, 0, 12, 1, 255, 2, 1, 0};

// Exports slot 1 after running kGroup and checks the JSON reply and the raw dump.
TEST_F(TextureCommand, RunWritesRawInSlotMemoryOrder) {
    const std::string group = file("g.bin", kGroup);
    CommandResult r = tool("run " + group + " --slot 1 --out " + out("s.raw"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["slot"], 1);
    const Bytes raw = read(out("s.raw"));
    // 256 x 256 pixels of 4 bytes each.
    ASSERT_EQ(raw.size(), 262144u);
    // Blue, green, red, alpha: the top-left cell is black, its right neighbour
    // red 254 doubled (clamped) to 255.
    EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 4), (Bytes{0, 0, 0, 255}));
    // Offset 4 x 128 is pixel 128 of row 0, the first pixel of the second cell across: 256 pixels
    // split into 2 columns gives cells 128 wide.
    EXPECT_EQ(Bytes(raw.begin() + 4 * 128, raw.begin() + 4 * 129), (Bytes{0, 0, 255, 255}));

    r = tool("run " + group + " --kept 1 --out " + out("k.raw"));  // kept image 1 = slot 0: untouched
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // All 262,144 bytes are zero, alpha included, unlike the slot-1 dump, whose alpha is 255.
    EXPECT_EQ(read(out("k.raw")), Bytes(262144, 0));
}

TEST_F(TextureCommand, RunAndSheetWritePngs) {
    const std::string group = file("g.bin", kGroup);
    CommandResult r = tool("run " + group + " --kept 0 --out " + out("k.png"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Bytes png = read(out("k.png"));
    ASSERT_GT(png.size(), 8u);
    // Bytes 1 to 3 of a PNG signature spell PNG; byte 0 is not ASCII.
    EXPECT_EQ(Bytes(png.begin() + 1, png.begin() + 4), (Bytes{'P', 'N', 'G'}));

    // The same group is passed twice, and each copy keeps two images, so the sheet holds 4.
    r = tool("sheet " + group + " " + group + " --out " + out("sheet.png"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["images"], 4);
    EXPECT_GT(read(out("sheet.png")).size(), 8u);
}

TEST_F(TextureCommand, BadInputGivesOneLineAndStatus2) {
    const std::string group = file("g.bin", kGroup);
    // Keeps only the first six bytes of kGroup, so the stream ends inside the first record.
    const std::string truncated = file("t.bin", Bytes(kGroup.begin(), kGroup.begin() + 6));
    const std::string slot30 = file("s.bin", {1, 12, 30, 255});
    const std::string noColumns = file("c.bin", {1, 11, 0, 1, 0, 2, 255, 0, 0});
    // A group with no operators whose keep list names 11 slots, one more than there are images.
    const std::string manyKept = file("m.bin", {0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const std::string sixKept = file("six.bin", {0, 6, 0, 1, 2, 3, 4, 5});
    // The file cases come first; the rest are command-line faults: slot 30, kept image 2 when
    // kGroup keeps only 0 and 1, both --slot and --kept, a .bmp output, no --out, a missing input
    // file, two six-image groups for one sheet, and the unknown subcommand paint.
    const std::string cases[] = {
        "run " + truncated + " --slot 0 --out " + out("a.raw"),
        "run " + slot30 + " --slot 0 --out " + out("a.raw"),
        "run " + noColumns + " --slot 0 --out " + out("a.raw"),
        "run " + manyKept + " --slot 0 --out " + out("a.raw"),
        "run " + group + " --slot 30 --out " + out("a.raw"),
        "run " + group + " --kept 2 --out " + out("a.raw"),
        "run " + group + " --slot 1 --kept 0 --out " + out("a.raw"),
        "run " + group + " --slot 1 --out " + out("a.bmp"),
        "run " + group + " --slot 1",
        "run " + dir_ + "/missing.bin --slot 1 --out " + out("a.raw"),
        "sheet " + sixKept + " " + sixKept + " --out " + out("s.png"),
        "sheet " + truncated + " --out " + out("s.png"),
        "paint " + group,
    };
    for (const std::string& args : cases) {
        const CommandResult r = tool(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        // Every case must exit with status 2 and write exactly one line to stderr.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
    }
}

// Failing to write the output is status 1, apart from status 2 for bad input; here the output's
// parent directories do not exist.
TEST_F(TextureCommand, UnwritableOutputIsStatus1) {
    const std::string group = file("g.bin", kGroup);
    const CommandResult r = tool("run " + group + " --slot 1 --out " + dir_ + "/no/such/dir/a.png");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace zemb::test
