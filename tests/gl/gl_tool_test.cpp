// zembtool gl: the renderer's description and the self-test frames on disk.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/image/png_reader.h"
#include "support/run_command.h"

namespace zemb::test {
namespace {

// Runs the built zembtool with "gl info" and reads its stdout as one JSON object. The test needs a
// non-empty renderer and version string, a boolean hardwareTnL, and at least three texture blend
// stages.
TEST(GlTool, InfoDescribesTheRenderer) {
    const CommandResult r = runCommand(builtProgram("zembtool") + " gl info");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto info = nlohmann::json::parse(r.out);
    EXPECT_FALSE(info["renderer"].get<std::string>().empty());
    EXPECT_FALSE(info["version"].get<std::string>().empty());
    EXPECT_TRUE(info["hardwareTnL"].is_boolean());
    EXPECT_GE(info["maxTextureBlendStages"].get<int>(), 3);
}

// "renderer" must act exactly like "gl". The info output has to match byte for byte, and an
// unknown action has to take the same error path with status 2.
TEST(GlTool, RendererIsTheSameCommandAsGl) {
    const CommandResult renderer = runCommand(builtProgram("zembtool") + " renderer info");
    const CommandResult gl = runCommand(builtProgram("zembtool") + " gl info");
    ASSERT_EQ(renderer.exitCode, 0) << renderer.err;
    EXPECT_EQ(renderer.out, gl.out);
    const CommandResult bad = runCommand(builtProgram("zembtool") + " renderer paint");
    EXPECT_EQ(bad.exitCode, 2);
    // The message names the command as it was typed, "zembtool renderer", rather than "gl".
    EXPECT_NE(bad.err.find("zembtool renderer: unknown action 'paint'"), std::string::npos) << bad.err;
}

TEST(GlTool, SelftestWritesTheEightFrames) {
    // The process id in the directory name keeps test processes that run at the same time from
    // writing into the same directory.
    const std::string dir = std::string(ZEMB_BINARY_DIR) + "/gl-selftest-" + std::to_string(getpid());
    const CommandResult r = runCommand(builtProgram("zembtool") + " gl selftest --out " + dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto result = nlohmann::json::parse(r.out);
    // The JSON has one entry per frame. A passing frame carries ok true and no "mismatches" key,
    // and the top-level ok summarises all of them.
    EXPECT_EQ(result["frames"].size(), 8u);
    EXPECT_EQ(result["ok"], true);
    for (const auto& frame : result["frames"]) {
        EXPECT_EQ(frame["ok"], true) << frame.dump();
        EXPECT_FALSE(frame.contains("mismatches")) << frame.dump();
    }
    // The first newline must be the last character, so the whole result is printed as a single
    // line.
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);  // one line
    for (const char* name : {"clear", "textured", "lit", "gamma", "blend-add", "blend-alpha", "depth-cull", "upload16"}) {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
        std::string error;
        // Every one of the eight frame names must exist in the output directory as a readable 640
        // x 480 PNG.
        ASSERT_TRUE(readPng(dir + "/" + name + ".png", &width, &height, &rgba, &error)) << error;
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 480);
    }
    int width = 0, height = 0;
    std::vector<std::uint8_t> gamma;
    ASSERT_TRUE(readPng(dir + "/gamma.png", &width, &height, &gamma));
    // rgba is packed at four bytes per pixel from the top-left, so bytes 0 to 2 are that pixel's
    // R, G and B.
    EXPECT_EQ(gamma[0], 0);  // the top-left quadrant: red through the inverting ramp
    EXPECT_EQ(gamma[1], 255);
    EXPECT_EQ(gamma[2], 255);
    // This line is reached only if no ASSERT failed, because a failed ASSERT returns from the test
    // and leaves the directory on disk.
    std::filesystem::remove_all(dir);
}

// Each bad command line must exit with status 2 and print exactly one stderr line containing the
// given fragment. This keeps argument errors apart from the status 1 used for runtime failures.
TEST(GlTool, BadArgumentsGetOneLineAndStatus2) {
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {"gl selftest", "needs --out"},
        {"gl selftest --out", "--out needs a value"},
        {"gl selftest --out /tmp/x --frame nope", "unknown frame 'nope'"},
        {"gl selftest --out /tmp/x --bogus 1", "unknown argument '--bogus'"},
        {"gl info extra", "info takes no arguments"},
        {"gl paint", "unknown action 'paint'"},
        {"gl show --interval 5", "--interval"},
    };
    for (const Case& c : cases) {
        const CommandResult r = runCommand(builtProgram("zembtool") + " " + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        // Counting newlines rejects output that spans several lines, such as a usage text printed
        // after the message.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// The output directory cannot be created under /proc. That is a runtime failure with status 1, not
// an argument error with status 2.
TEST(GlTool, AnUnwritableOutputDirectoryIsAFailure) {
    const CommandResult r = runCommand(builtProgram("zembtool") + " gl selftest --out /proc/zemb-cannot-exist");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot create"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace zemb::test
