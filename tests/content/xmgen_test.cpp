// xmgen: the build's module is what the score makes, byte for byte, and a bad
// score is one line naming the file and line, exit status 2.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "content/embedded.h"
#include "support/run_command.h"

namespace zemb::test {
namespace {

// The xmgen program as built, found through the build directory given at compile time; each test
// runs it as a separate process.
const std::string kXmgen = std::string(ZEMB_BINARY_DIR) + "/content/xmgen";

TEST(XmgenTest, TheEmbeddedModuleIsTheScoresModule) {
    const std::string out = ::testing::TempDir() + "score.xm";
    const CommandResult r =
        runCommand(kXmgen + " " + std::string(ZEMB_SOURCE_DIR) + "/content/music/score.txt --out " + out);
    // On failure the assertion prints xmgen's stderr, where a score problem would be reported.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(out, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The sizes are compared first, so a length mismatch fails with two numbers before the full
    // byte comparison.
    ASSERT_EQ(bytes.size(), embeddedModuleLength);
    EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(embeddedModule), embeddedModuleLength));
}

TEST(XmgenTest, ReportsScoreErrorsWithTheirLine) {
    struct Case {
        const char* score;
        const char* message;
    };
    // Each score breaks one rule; each expected text is the tail of a report of the form path,
    // colon, line, colon, reason, so the number after the first colon checks the line that is
    // reported.
    const Case cases[] = {
        {"instrument kick kick\nchannel k drums kick\n", ":2: the score has no sections"},
        {"instrument k kick\nchannel a drums k\nsection one\nchords Am:8\n", ":4: the module wants 8 to 16 channels, the score has 1"},
        {"instrument kick thud\n", ":1: no synthesised instrument 'thud'"},
        {"instrument k kick\nchannel a drums k\nsection one\nchords Am:4 F:2\n", ":4: a section has 8 bars of chords, got 6"},
        {"instrument k kick\nchannel a drums k\nchannel b drums k\nchannel c drums k\nchannel d drums k\n"
         "channel e drums k\nchannel f drums k\nchannel g drums k\nchannel h drums k\nsection one\nchords Am:8\na x..\n",
         ":12: a step pattern has whole bars of 16 steps (got 3)"},
        {"instrument k kick\nchannel a melody k\nsection one\nchords Hm:8\n", ":4: 'H0' is not a note like A4 or C#5"},
    };
    const std::string path = ::testing::TempDir() + "bad_score.txt";
    for (const Case& c : cases) {
        // The temporary stream is destroyed, and so flushed and closed, at the end of this
        // statement, before xmgen reads the file; the same file is overwritten for every case.
        std::ofstream(path) << c.score;
        const CommandResult r = runCommand(kXmgen + " " + path + " --out " + ::testing::TempDir() + "bad.xm");
        EXPECT_EQ(r.exitCode, 2) << c.score;
        // Searching for the path joined to the message checks that the report names the file right
        // before its line and reason, not only the reason.
        EXPECT_NE(r.err.find(path + std::string(c.message)), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace zemb::test
