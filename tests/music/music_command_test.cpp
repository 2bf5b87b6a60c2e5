// zembtool music: info, render, check (the ignored commands as JSON) and the
// one-line errors for bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "music_fixture.h"
#include "support/run_command.h"

namespace zemb::test {
namespace {

// Fixture for running the built zembtool as a child process; SetUp's assertion stops each test at
// once when the program file cannot be opened.
class MusicCommand : public ::testing::Test {
protected:
    void SetUp() override {
        tool_ = builtProgram("zembtool");
        ASSERT_TRUE(std::ifstream(tool_)) << tool_ << " is not built";
    }
    // Writes the bytes in binary mode under ZEMB_BINARY_DIR, replacing any file of that name, and
    // returns the path for the command line.
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = std::string(ZEMB_BINARY_DIR) + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::string tool_;
};

// Three orders over two file patterns, so info reports patterns 3 but filePatterns 2; the
// default-constructed second instrument gives the 0 in samples [1,0].
XmModule sampleModule() {
    XmModule m;
    m.channels = 14;
    m.tempo = 3;
    m.bpm = 136;
    m.orders = {0, 1, 2};
    m.patterns.resize(2);
    // The last argument is the module's channel count, as in the other pattern writes.
    m.patterns[0].at(0, 0, 14) = {49, 1, 0, 0, 0};
    m.instruments.push_back(simpleInstrument({0, 50, 100, 50}, 1, 0, 4));
    m.instruments.push_back(XmInstrument{});
    return m;
}

TEST_F(MusicCommand, InfoPrintsTheHeaderValues) {
    const std::string path = write("music_info_test.xm", writeXm(sampleModule()));
    const CommandResult r = runCommand(tool_ + " music info " + path);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "{\"channels\":14,\"songLength\":3,\"restart\":0,\"patterns\":3,\"filePatterns\":2,"
                     "\"instruments\":2,\"samples\":[1,0],\"linear\":true,\"tempo\":3,\"bpm\":136}\n");
    std::remove(path.c_str());
}

TEST_F(MusicCommand, RenderWritesTheRequestedSeconds) {
    const std::string path = write("music_render_test.xm", writeXm(sampleModule()));
    const std::string wav = std::string(ZEMB_BINARY_DIR) + "/music_render_test.wav";
    const CommandResult r = runCommand(tool_ + " music render " + path + " --seconds 0.5 --out " + wav);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Half a second at 44,100 Hz is 22,050 frames.
    EXPECT_EQ(nlohmann::json::parse(r.out)["frames"], 22050);
    std::ifstream in(wav, std::ios::binary | std::ios::ate);
    // A 44-byte WAV header plus 4 bytes per frame (two 16-bit channels): 44 + 88,200 = 88,244
    // bytes.
    EXPECT_EQ(static_cast<long>(in.tellg()), 44 + 22050 * 4);
    std::remove(path.c_str());
    std::remove(wav.c_str());
}

// Each case must exit with status 2 and write exactly one line to stderr that contains the
// expected fragment.
TEST_F(MusicCommand, BadInputGetsOneLineAndStatusTwo) {
    XmModule broken = sampleModule();
    broken.channels = 40;
    const std::string bad = write("music_bad_test.xm", writeXm(broken));
    // Five text bytes are too short to hold an XM header.
    const std::string text = write("music_text_test.xm", {'h', 'e', 'l', 'l', 'o'});
    const std::pair<std::string, std::string> cases[] = {
        {"music info " + bad, "40 channels (at most 32 are played)"},
        {"music info " + text, "not an XM module: too short"},
        {"music info /nonexistent/x.xm", "cannot read"},
        {"music render " + bad + " --out /dev/null", "40 channels"},
        {"music render " + text, "needs --out"},
        {"music frobnicate", "unknown action"},
    };
    for (const auto& [args, message] : cases) {
        const CommandResult r = runCommand(tool_ + " " + args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.err.find(message), std::string::npos) << args << ": " << r.err;
        // Counting newlines makes sure the error is a single line, with no extra output.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args;
    }
    std::remove(bad.c_str());
    std::remove(text.c_str());
}

// Skips instead of failing when zembtool is missing, unlike the MusicCommand fixture.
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
    // Only the first and fourth entries are compared in detail; the count fixes how many there
    // are.
    EXPECT_EQ(j["ignored"][0], nlohmann::json::parse(
                                   R"({"order":0,"pattern":0,"row":2,"channel":1,"effect":"4xy vibrato"})"));
    EXPECT_EQ(j["ignored"][3]["effect"], "Axy volume slide");

    // Overwrites the module with text so that check must fail; the next call names a path that was
    // never written.
    std::ofstream(path, std::ios::binary) << "not a module";
    EXPECT_EQ(runCommand(tool + " music check " + path).exitCode, 2);
    EXPECT_EQ(runCommand(tool + " music check " + path + ".missing").exitCode, 2);
}

}  // namespace
}  // namespace zemb::test
