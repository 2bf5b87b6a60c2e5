// zemb --content end to end: a copy of content/ renders exactly what the
// embedded content renders, an edited colour changes the frame, and a broken
// source stops everything before a frame is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/run_command.h"

namespace zemb {
namespace {

namespace fs = std::filesystem;
using test::builtProgram;
using test::runCommand;
using test::slurp;

// The source tree's content folder (ZEMB_SOURCE_DIR is set at build time), from which each test
// copies textures, scenes and music into its own folder so edits never touch the real sources.
const fs::path kContentRoot = fs::path(ZEMB_SOURCE_DIR) / "content";

// Each test runs the built zemb and zembtool as separate processes against a private temporary
// folder whose copy/ subfolder mirrors content/.
class ContentRun : public ::testing::Test {
protected:
    void SetUp() override {
        zemb_ = builtProgram("zemb");
        tool_ = builtProgram("zembtool");
        // The tests run the built programs, so without either one there is nothing to test and the
        // test is skipped rather than failed.
        if (!std::ifstream(zemb_) || !std::ifstream(tool_)) GTEST_SKIP() << "zemb is not built";
        // The process id and test name keep concurrent runs and different tests from sharing a
        // folder; leftovers from an earlier run with the same name are removed first.
        dir_ = fs::temp_directory_path() / ("zemb-content-run-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "copy");
        for (const char* sub : {"textures", "scenes", "music"})
            fs::copy(kContentRoot / sub, dir_ / "copy" / sub, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Three frames of part 2 from 5 s on, past the fade-in.
    test::CommandResult capture(const std::string& content, const std::string& out) {
        // An empty content string leaves out --content, so zemb plays its embedded content; 0.3 s
        // at 10 fps gives three frames, frame_00000 to frame_00002, which the tests below compare.
        const std::string option = content.empty() ? "" : " --content " + content;
        // timeout stops a hung run after 300 s, whose nonzero exit then fails the exit-code
        // assertions.
        return runCommand("timeout 300 " + zemb_ + option + " --capture " + out +
                          " --fps 10 --seconds 0.3 --start-part 2 --start-time 5");
    }
    // Every eight-digit diffuse colour becomes the same opaque yellow-magenta value, so any lit
    // diffuse surface in the scene must change colour.
    void editColours(const fs::path& file) {
        const std::string text = slurp(file);
        // The whole file is read before the stream truncates it; binary mode keeps the line
        // endings unchanged.
        std::ofstream(file, std::ios::binary)
            << std::regex_replace(text, std::regex("diffuse #[0-9a-fA-F]{8}"), "diffuse #ffff00ff");
    }

    std::string zemb_, tool_;
    fs::path dir_;
};

TEST_F(ContentRun, ACopyOfContentGivesTheSameFrames) {
    const auto embedded = capture("", (dir_ / "embedded").string());
    ASSERT_EQ(embedded.exitCode, 0) << embedded.err;
    const auto copied = capture((dir_ / "copy").string(), (dir_ / "copied").string());
    ASSERT_EQ(copied.exitCode, 0) << copied.err;
    for (const char* frame : {"frame_00000.png", "frame_00001.png", "frame_00002.png"}) {
        // The embedded frame must exist, so the comparison below is between rendered frames.
        ASSERT_TRUE(fs::exists(dir_ / "embedded" / frame)) << frame;
        EXPECT_EQ(slurp(dir_ / "embedded" / frame), slurp(dir_ / "copied" / frame)) << frame;
    }
    EXPECT_EQ(slurp(dir_ / "embedded/music.wav"), slurp(dir_ / "copied/music.wav")) << "score.txt made the same module";
}

TEST_F(ContentRun, AnEditedColourChangesTheFrame) {
    const auto before = capture((dir_ / "copy").string(), (dir_ / "before").string());
    ASSERT_EQ(before.exitCode, 0) << before.err;
    // Only part 2 is edited, because the captures start in part 2.
    editColours(dir_ / "copy/scenes/part2.zsrc");
    const auto after = capture((dir_ / "copy").string(), (dir_ / "after").string());
    ASSERT_EQ(after.exitCode, 0) << after.err;
    // frame_00002 is the last of the three frames.
    EXPECT_NE(slurp(dir_ / "before/frame_00002.png"), slurp(dir_ / "after/frame_00002.png"));
}

TEST_F(ContentRun, MissingFilesFallBackToTheEmbeddedOnes) {
    // The copy loses all textures, one scene and the score; the program must take each missing
    // file from its embedded content.
    fs::remove_all(dir_ / "copy/textures");
    fs::remove(dir_ / "copy/scenes/part1.zsrc");
    fs::remove(dir_ / "copy/music/score.txt");
    const auto embedded = capture("", (dir_ / "embedded").string());
    const auto partial = capture((dir_ / "copy").string(), (dir_ / "partial").string());
    ASSERT_EQ(partial.exitCode, 0) << partial.err;
    // Frame 1 of the partial copy must match the embedded frame byte for byte.
    EXPECT_EQ(slurp(dir_ / "embedded/frame_00001.png"), slurp(dir_ / "partial/frame_00001.png"));
}

TEST_F(ContentRun, ABrokenSourceExitsTwoAndWritesNothing) {
    // The broken object goes into part 4, which a capture starting in part 2 never reaches in 0.3
    // s, so the error must come from checking every source before any frame is rendered.
    std::ofstream(dir_ / "copy/scenes/part4.zsrc", std::ios::app) << "object broken\n  generator NoSuchOp\nend\n";
    const std::string file = (dir_ / "copy/scenes/part4.zsrc").string();
    // Regex metacharacters in the path are escaped so it matches literally, e.g. "/tmp/x.zsrc"
    // becomes "/tmp/x\.zsrc", followed by ":<line number>: ... NoSuchOp".
    const std::regex fileLine(std::regex_replace(file, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                              R"(:\d+: .*NoSuchOp)");

    const auto captured = capture((dir_ / "copy").string(), (dir_ / "out").string());
    EXPECT_EQ(captured.exitCode, 2);
    EXPECT_TRUE(std::regex_search(captured.err, fileLine)) << captured.err;
    EXPECT_FALSE(fs::exists(dir_ / "out")) << "nothing is written";

    // The headless run must fail the same way and print nothing on standard output.
    const auto headless = runCommand("timeout 60 " + zemb_ + " --content " + (dir_ / "copy").string() + " --headless");
    EXPECT_EQ(headless.exitCode, 2);
    EXPECT_EQ(headless.out, "") << "no frame, no title";
    EXPECT_TRUE(std::regex_search(headless.err, fileLine)) << headless.err;

    // Without a display the interactive demo stops at the same place, before any window.
    const auto shown = runCommand("DISPLAY= timeout 60 " + zemb_ + " --content " + (dir_ / "copy").string());
    EXPECT_EQ(shown.exitCode, 2) << shown.err;
}

TEST_F(ContentRun, SceneRenderTakesSourcesAndTheContentDirectory) {
    const std::string part = (dir_ / "copy/scenes/part2.zsrc").string();
    const std::string png = (dir_ / "a.png").string();
    // The plain render at 10 s is the reference for the gamma and --content renders below.
    auto r = runCommand(tool_ + " scene render " + part + " --time 10 --out " + png);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string plain = slurp(png);

    r = runCommand(tool_ + " scene render " + part + " --time 10 --gamma --out " + png);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(slurp(png), plain) << "the gamma ramp changes the colours";

    // The copy's textures are identical to the embedded ones, so naming the content folder must
    // give the same bytes as the plain render.
    r = runCommand(tool_ + " scene render " + part + " --time 10 --content " + (dir_ / "copy").string() + " --out " + png);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(slurp(png), plain) << "the copied texture groups are the embedded ones";

    // Part 4 subdivides its sphere past the low detail limit: a coarser mesh.
    const std::string cells = (dir_ / "copy/scenes/part4.zsrc").string();
    r = runCommand(tool_ + " scene render " + cells + " --time 10 --out " + png);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string full = slurp(png);
    r = runCommand(tool_ + " scene render " + cells + " --time 10 --low-detail --out " + png);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // zembtool reports on standard output as JSON, checked here by substring.
    EXPECT_NE(r.out.find("\"lowDetail\":true"), std::string::npos) << r.out;
    EXPECT_NE(slurp(png), full) << "low detail builds a coarser sphere";

    // A camera the scene does not have is refused with exit 2 and a message naming the camera.
    r = runCommand(tool_ + " scene render " + part + " --camera 5 --out " + png);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("camera"), std::string::npos) << r.err;

    const std::string sheet = (dir_ / "sheet.png").string();
    r = runCommand(tool_ + " scene sheet " + part + " --times 0,5,10,20 --out " + sheet);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"width\":1280"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"height\":240"), std::string::npos) << r.out;

    // From here on part2.zsrc in the copy is broken; the error must start with the file's path and
    // a colon.
    std::ofstream(part, std::ios::app) << "bogus line\n";
    r = runCommand(tool_ + " scene render " + part + " --out " + png);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(part + ":"), std::string::npos) << r.err;
    // The sheet run is refused with exit 2; it lacks --times and also reads the now broken file.
    EXPECT_EQ(runCommand(tool_ + " scene sheet " + part + " --out " + sheet).exitCode, 2) << "no --times";
}

}  // namespace
}  // namespace zemb
