// The real zemb in a real window under Xvfb (Mesa's software GL): the title, a
// screenshot that is not black, space to part 2, Escape to exit code 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "support/run_command.h"
#include "support/xvfb.h"

namespace zemb {
namespace {

namespace fs = std::filesystem;
using test::builtProgram;
using test::runCommand;
using test::slurp;
using namespace std::chrono_literals;

std::string trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// Polls `probe` every 100 ms until it returns true or `timeout` passes.
template <class F>
bool waitFor(F probe, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (probe()) return true;
        std::this_thread::sleep_for(100ms);
    }
    return probe();
}

std::uint32_t bigEndian(const std::string& b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint32_t(std::uint8_t(b[at + 3]));
}

// Share of the pixels of an xwd screenshot (32-bit ZPixmap) that are not
// black, in the columns from `fromColumn` up to `toColumn` (exclusive; -1:
// the last); -1 when unreadable. `widthOut` gets the picture's width.
double litShare(const std::string& xwd, int fromColumn = 0, int toColumn = -1, int* widthOut = nullptr) {
    if (xwd.size() < 100) return -1;
    const std::uint32_t headerSize = bigEndian(xwd, 0), format = bigEndian(xwd, 8), width = bigEndian(xwd, 16),
                        height = bigEndian(xwd, 20), byteOrder = bigEndian(xwd, 28), bitsPerPixel = bigEndian(xwd, 44),
                        bytesPerLine = bigEndian(xwd, 48), colours = bigEndian(xwd, 76);
    // Depth-24 screens store four bytes a pixel; some servers report that as 24 bits per pixel.
    if (format != 2 || (bitsPerPixel != 32 && bytesPerLine != width * 4)) return -1;
    const std::size_t data = headerSize + std::size_t(colours) * 12;
    if (xwd.size() < data + std::size_t(bytesPerLine) * height) return -1;
    if (widthOut) *widthOut = int(width);
    const std::uint32_t from = std::uint32_t(std::max(fromColumn, 0));
    const std::uint32_t to = toColumn < 0 ? width : std::min(width, std::uint32_t(toColumn));
    if (from >= to) return -1;
    std::size_t lit = 0;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = from; x < to; ++x) {
            const std::size_t at = data + std::size_t(y) * bytesPerLine + std::size_t(x) * 4;
            // Either byte order: the three colour bytes are the ones besides the unused one.
            const int a = std::uint8_t(xwd[at + (byteOrder ? 1 : 0)]), b = std::uint8_t(xwd[at + (byteOrder ? 2 : 1)]),
                      c = std::uint8_t(xwd[at + (byteOrder ? 3 : 2)]);
            lit += (a + b + c) > 24;
        }
    }
    return double(lit) / (double(to - from) * height);
}

// Share of the pixels of an xwd screenshot (32-bit ZPixmap) in the rectangle
// from (x0, y0) up to (x1, y1) (exclusive) whose three colour bytes are all
// above `level`; -1 when unreadable or the rectangle is not inside.
double brightShare(const std::string& xwd, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1,
                   int level) {
    if (xwd.size() < 100) return -1;
    const std::uint32_t headerSize = bigEndian(xwd, 0), width = bigEndian(xwd, 16), height = bigEndian(xwd, 20),
                        byteOrder = bigEndian(xwd, 28), bytesPerLine = bigEndian(xwd, 48), colours = bigEndian(xwd, 76);
    const std::size_t data = headerSize + std::size_t(colours) * 12;
    if (bytesPerLine < width * 4 || xwd.size() < data + std::size_t(bytesPerLine) * height) return -1;
    if (x0 >= x1 || y0 >= y1 || x1 > width || y1 > height) return -1;
    std::size_t bright = 0;
    for (std::uint32_t y = y0; y < y1; ++y) {
        for (std::uint32_t x = x0; x < x1; ++x) {
            const std::size_t at = data + std::size_t(y) * bytesPerLine + std::size_t(x) * 4 + (byteOrder ? 1 : 0);
            bright += std::uint8_t(xwd[at]) > level && std::uint8_t(xwd[at + 1]) > level &&
                      std::uint8_t(xwd[at + 2]) > level;
        }
    }
    return double(bright) / (double(x1 - x0) * (y1 - y0));
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb_.start()) << "Xvfb could not start: " << xvfb_.log();
        for (const char* tool : {"xdotool", "xwd"})
            ASSERT_EQ(runCommand(std::string("command -v ") + tool).exitCode, 0)
                << tool << " is missing: run scripts/install-deps.sh";
        dir_ = fs::temp_directory_path() / ("zemb-window-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!window_.empty()) runCommand(x("xdotool key --window " + window_ + " Escape"));
        if (!dir_.empty()) {
            waitFor([&] { return fs::exists(dir_ / "code") && !slurp(dir_ / "code").empty(); }, 10s);
            fs::remove_all(dir_);
        }
    }
    std::string x(const std::string& command) const { return "DISPLAY=" + xvfb_.display() + " " + command; }
    std::string title() const { return trim(runCommand(x("xdotool getwindowname " + window_)).out); }

    // Starts zemb on the server in the background (`prefix`: environment or a
    // wrapper before the program), its output in dir_/out and dir_/err and its
    // exit code in dir_/code, and waits up to `timeout` for a window whose name
    // matches `name` (xdotool's pattern), which becomes window_.
    bool launch(const std::string& prefix, const std::string& args, const std::string& name,
                std::chrono::seconds timeout) {
        runCommand("(" + x(prefix + builtProgram("zemb") + " " + args) + " >" + (dir_ / "out").string() + " 2>" +
                   (dir_ / "err").string() + "; echo $? >" + (dir_ / "code").string() + ") &");
        return waitFor(
            [&] {
                window_ = trim(runCommand(x("xdotool search --name '" + name + "'")).out);
                window_ = window_.substr(0, window_.find('\n'));
                return !window_.empty();
            },
            timeout);
    }
    // Waits up to 60 s for the demo thread's title of part 1 at time 4 or later;
    // `shown` gets the last title read.
    bool waitForPartOneAtTime4(std::string& shown) const {
        const std::regex frameTitle(R"(Vindra Zemb Intro deluxe \[part 1/6\] \[time = (\d+)\] \[fps = \d+\])");
        std::smatch match;
        return waitFor(
            [&] {
                shown = title();
                return std::regex_match(shown, match, frameTitle) && std::stoi(match[1]) >= 4;
            },
            60s);
    }

    test::Xvfb xvfb_;
    fs::path dir_;
    std::string window_;
};

TEST_F(WindowTest, PlaysInAWindowSkipsOnSpaceAndEndsOnEscape) {
    // The main window appears with the loading title, then the demo thread's titles.
    ASSERT_TRUE(launch("", "--mode 640x480", "Vindra Zemb Intro deluxe", 30s)) << slurp(dir_ / "err");
    std::string shown;
    ASSERT_TRUE(waitForPartOneAtTime4(shown)) << "title: " << shown << "\n" << slurp(dir_ / "err");

    // Two seconds in, past the fade-in: most of the screen is lit.
    const std::string shot = runCommand(x("xwd -root -silent")).out;
    EXPECT_GT(litShare(shot), 0.3);

    runCommand(x("xdotool key --window " + window_ + " space"));
    ASSERT_TRUE(waitFor([&] { return title().find("[part 2/6]") != std::string::npos; }, 10s)) << title();

    runCommand(x("xdotool key --window " + window_ + " Escape"));
    ASSERT_TRUE(waitFor([&] { return !trim(slurp(dir_ / "code")).empty(); }, 15s));
    window_.clear();
    EXPECT_EQ(trim(slurp(dir_ / "code")), "0") << slurp(dir_ / "err");
    // The sound libraries' own complaints (no sound card here) stay quiet.
    EXPECT_EQ(slurp(dir_ / "err").find("ALSA lib"), std::string::npos) << slurp(dir_ / "err");
    EXPECT_EQ(slurp(dir_ / "out").find("limitval"), std::string::npos) << "standard output stays clean";
}

TEST_F(WindowTest, DestroyingTheWindowFromOutsideEndsWithZero) {
    // No sound driver: the demo plays silently and says so once.
    ASSERT_TRUE(launch("SDL_AUDIODRIVER=nosuchdriver ", "--mode 640x480 --windowed",
                       "Vindra Zemb Intro deluxe \\[part", 60s))
        << slurp(dir_ / "err");
    runCommand(x("xdotool windowclose " + window_));
    ASSERT_TRUE(waitFor([&] { return !trim(slurp(dir_ / "code")).empty(); }, 20s)) << slurp(dir_ / "err");
    window_.clear();
    EXPECT_EQ(trim(slurp(dir_ / "code")), "0") << slurp(dir_ / "err");
    const std::string err = slurp(dir_ / "err");
    EXPECT_EQ(err.find("BadWindow"), std::string::npos) << err;
    const std::string silent = "zemb: no sound device: playing silently\n";
    ASSERT_NE(err.find(silent), std::string::npos) << err;
    EXPECT_EQ(err.find(silent, err.find(silent) + 1), std::string::npos) << "said once: " << err;
}

// Plain zemb on a server without a window manager (as this Xvfb is): the set-up
// dialog shows and waits for an answer; Enter starts the demo in the chosen mode.
TEST_F(WindowTest, TheDialogWaitsForAnAnswerWithoutAWindowManager) {
    ASSERT_TRUE(launch("timeout 120 ", "", "D3d8 Zemb setup", 30s)) << slurp(dir_ / "err");
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(trim(slurp(dir_ / "code")).empty()) << "ended on its own: " << slurp(dir_ / "code") << slurp(dir_ / "err");
    EXPECT_EQ(trim(runCommand(x("xdotool search --name 'D3d8 Zemb setup'")).out), window_) << "the dialog is still up";

    runCommand(x("xdotool key --window " + window_ + " Return"));
    ASSERT_TRUE(waitFor(
        [&] {
            window_ = trim(runCommand(x("xdotool search --name 'Vindra Zemb Intro deluxe \\[part'")).out);
            window_ = window_.substr(0, window_.find('\n'));
            return !window_.empty();
        },
        60s))
        << "the demo did not start\n" << slurp(dir_ / "err");
    EXPECT_TRUE(trim(slurp(dir_ / "code")).empty()) << slurp(dir_ / "err");
    EXPECT_TRUE(trim(runCommand(x("xdotool search --name 'D3d8 Zemb setup'")).out).empty()) << "the dialog is gone";
}

// Ctrl-C or SIGTERM to the playing demo ends it within 2 s with the shell's code for the signal.
TEST_F(WindowTest, InterruptAndTerminateEndThePlayingDemo) {
    const struct {
        int signal;
        const char* code;
    } cases[] = {{SIGINT, "130"}, {SIGTERM, "143"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal == SIGINT ? "SIGINT" : "SIGTERM");
        fs::remove(dir_ / "code");
        ASSERT_TRUE(launch("", "--windowed --mode 640x480", "Vindra Zemb Intro deluxe \\[part", 60s))
            << slurp(dir_ / "err");
        const std::string pid = trim(runCommand(x("xdotool getwindowpid " + window_)).out);
        ASSERT_FALSE(pid.empty());
        ASSERT_EQ(::kill(pid_t(std::stol(pid)), c.signal), 0);
        const bool ended = waitFor([&] { return !trim(slurp(dir_ / "code")).empty(); }, 2s);
        if (!ended) ::kill(pid_t(std::stol(pid)), SIGKILL);
        ASSERT_TRUE(ended) << "still running 2 s after the signal\n" << slurp(dir_ / "err");
        window_.clear();
        EXPECT_EQ(trim(slurp(dir_ / "code")), c.code) << slurp(dir_ / "err");
    }
}

// Share of the pixels that differ between two screenshots of the same size; -1 when they cannot be compared.
double changedShare(const std::string& a, const std::string& b) {
    if (a.size() != b.size() || a.size() < 100) return -1;
    const std::size_t data = bigEndian(a, 0) + std::size_t(bigEndian(a, 76)) * 12;
    std::size_t changed = 0;
    for (std::size_t at = data; at + 4 <= a.size(); at += 4) changed += a.compare(at, 4, b, at, 4) != 0;
    return double(changed) / double((a.size() - data) / 4);
}

void replaceColours(const fs::path& file, const std::string& colour) {
    const std::string text = slurp(file);
    std::ofstream(file, std::ios::binary)
        << std::regex_replace(text, std::regex("diffuse #[0-9a-fA-F]{8}"), "diffuse " + colour);
}

TEST_F(WindowTest, WatchShowsAnEditedColourAndKeepsRunningOnABrokenFile) {
    const fs::path content = dir_ / "content";
    fs::create_directories(content);
    for (const char* sub : {"textures", "scenes", "music"})
        fs::copy(fs::path(ZEMB_SOURCE_DIR) / "content" / sub, content / sub, fs::copy_options::recursive);
    ASSERT_TRUE(launch("timeout 120 ", "--content " + content.string() + " --watch --start-time 4",
                       "Vindra Zemb Intro deluxe \\[part", 60s))
        << slurp(dir_ / "err");

    // Paused right away (a few seconds into part 1), the picture holds still.
    runCommand(x("xdotool key --window " + window_ + " p"));
    std::this_thread::sleep_for(1s);
    const std::string paused = runCommand(x("xwd -root -silent")).out;
    ASSERT_GT(litShare(paused), 0.05) << paused.size() << " bytes of screenshot\n" << slurp(dir_ / "err");

    replaceColours(content / "scenes/part1.zsrc", "#ffff00ff");
    std::string edited;
    EXPECT_TRUE(waitFor(
        [&] {
            edited = runCommand(x("xwd -root -silent")).out;
            return changedShare(paused, edited) > 0.01;
        },
        10s))
        << "the edit did not show within 10 s\n" << slurp(dir_ / "err");

    // A broken edit: the message on screen and on stderr, the last good scene still drawn.
    std::ofstream(content / "scenes/part1.zsrc", std::ios::app) << "object\n  generator NoSuchOp\nend\n";
    ASSERT_TRUE(waitFor([&] { return slurp(dir_ / "err").find("part1.zsrc:") != std::string::npos; }, 5s))
        << slurp(dir_ / "err");
    std::this_thread::sleep_for(300ms);
    const std::string broken = runCommand(x("xwd -root -silent")).out;
    EXPECT_GT(changedShare(edited, broken), 0.0) << "the overlay appears";
    EXPECT_LT(changedShare(edited, broken), 0.2) << "the scene stays";
    EXPECT_NE(slurp(dir_ / "err").find("NoSuchOp"), std::string::npos);
    EXPECT_TRUE(trim(slurp(dir_ / "code")).empty()) << "the demo keeps running";

    runCommand(x("xdotool key --window " + window_ + " Escape"));
    ASSERT_TRUE(waitFor([&] { return !trim(slurp(dir_ / "code")).empty(); }, 15s));
    window_.clear();
    EXPECT_EQ(trim(slurp(dir_ / "code")), "0") << slurp(dir_ / "err");
}

// The preview's status overlay over a picture the gamma ramp keeps black (the
// first moment of a part, where the ramp fades in from zero): its text is
// laid over after the ramp, so it shows white on the dark band.
TEST_F(WindowTest, PreviewStatusTextIsLegibleWhateverTheRamp) {
    ASSERT_TRUE(launch("timeout 120 ", "--preview --windowed --mode 640x480", "Vindra Zemb Intro deluxe \\[part",
                       60s))
        << slurp(dir_ / "err");
    for (const char* key : {"p", "r", "t"}) runCommand(x("xdotool key --window " + window_ + " " + key));
    std::string shot;
    double text = 0;
    waitFor(
        [&] {
            shot = runCommand(x("xwd -silent -id " + window_)).out;
            text = brightShare(shot, 0, 0, 320, 60, 200);
            return text > 0.01;
        },
        5s);
    // The overlay's corner holds white text pixels; the picture beside it stays black under the ramp.
    EXPECT_GT(text, 0.01) << "no legible overlay text\n" << slurp(dir_ / "err");
    EXPECT_EQ(brightShare(shot, 0, 200, 640, 480, 24), 0.0) << "the ramp is at zero";
    runCommand(x("xdotool key --window " + window_ + " t"));
    EXPECT_TRUE(waitFor(
        [&] { return brightShare(runCommand(x("xwd -silent -id " + window_)).out, 0, 0, 320, 60, 200) == 0.0; }, 5s))
        << "the status overlay goes again";

    runCommand(x("xdotool key --window " + window_ + " Escape"));
    ASSERT_TRUE(waitFor([&] { return !trim(slurp(dir_ / "code")).empty(); }, 15s));
    window_.clear();
    EXPECT_EQ(trim(slurp(dir_ / "code")), "0") << slurp(dir_ / "err");
}

// --ramp frame, full screen: the gamma ramp is in the pixels of the screen. Paused,
// the screen holds still; G (ramp off) then changes most of it.
TEST_F(WindowTest, AFrameRampShowsOnTheScreen) {
    ASSERT_TRUE(launch("timeout 120 ", "--mode 640x480 --ramp frame --preview --start-time 4",
                       "Vindra Zemb Intro deluxe \\[part", 60s))
        << slurp(dir_ / "err");
    std::this_thread::sleep_for(1s);
    runCommand(x("xdotool key --window " + window_ + " p"));
    std::this_thread::sleep_for(1s);
    const std::string ramped = runCommand(x("xwd -root -silent")).out;
    std::this_thread::sleep_for(300ms);
    EXPECT_LT(changedShare(ramped, runCommand(x("xwd -root -silent")).out), 0.01) << "paused";
    runCommand(x("xdotool key --window " + window_ + " g"));
    std::this_thread::sleep_for(1s);
    const std::string raw = runCommand(x("xwd -root -silent")).out;
    EXPECT_GT(changedShare(ramped, raw), 0.3) << slurp(dir_ / "err");
}

// A 16:9 mode in its window: the 640 x 480 picture is stretched over the whole
// window (a round object stays round: see the shaped-window checks of
// window_tests), with no bars at the sides.
TEST_F(WindowTest, AWideModeFillsItsWindow) {
    ASSERT_TRUE(launch("", "--windowed --mode 800x450", "Vindra Zemb Intro deluxe", 30s)) << slurp(dir_ / "err");
    std::string shown;
    ASSERT_TRUE(waitForPartOneAtTime4(shown)) << "title: " << shown << "\n" << slurp(dir_ / "err");

    // Part 1's sky covers the whole picture: the outer 60 columns on each side are lit.
    const std::string shot = runCommand(x("xwd -silent -id " + window_)).out;
    int width = 0;
    EXPECT_GT(litShare(shot, 0, 60, &width), 0.9);
    EXPECT_EQ(width, 800);
    EXPECT_GT(litShare(shot, 740, 800), 0.9);
}

}  // namespace
}  // namespace zemb
