// The start-up sequence, the message loop and the main window procedure.
#include <gtest/gtest.h>

#include "app/driver/demo_clock.h"
#include "app/shell/device_setup.h"
#include "app/shell/display_settings.h"
#include "app/shell/shell.h"
#include "mesh/geometry_detail.h"
#include "shell_fakes.h"
#include "support/test_exit.h"

namespace zemb {
namespace {

using Kind = WindowMessage::Kind;

// fixedStatesBeforeThread records whether the newest device already had a projection transform
// when the thread-start callback ran.
struct ShellTest : ::testing::Test {
    test::FakePlatform platform;
    ShellConfig config;
    bool fixedStatesBeforeThread = false;

    // The shell writes process-wide state (the timeline and the thread flag), so each test resets
    // it first. Hardware transform-and-lighting caps are given to every adapter created later.
    void SetUp() override {
        resetTimeline();
        setDemoThreadStarted(false);
        platform.devCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    }
    void TearDown() override {
        // Clears the global device, adapter, detail level and settings, so one test's leftovers
        // cannot affect the next.
        setRenderDevice(nullptr);
        setDirect3D(nullptr);
        setDemoThreadStarted(false);
        setLowGeometryDetail(0);
        displaySettings() = DisplaySettings{};
        resetTimeline();
    }
    Shell makeShell() {
        // The thread-start callback logs itself and checks the newest device of the newest
        // adapter. This works only because startUp has created a device by the time it calls back.
        return Shell(platform, config, [this] {
            platform.log.push_back("startDemoThread");
            auto* device = platform.adapters.back()->devices.back().get();
            fixedStatesBeforeThread = device->transform(D3DTS_PROJECTION) != nullptr;
        });
    }
    // Runs `body` expecting the process to end; returns the exit code.
    template <class F>
    int exitCodeOf(F body) {
        // The trap makes a process exit throw ProcessExit carrying the exit code, which this
        // function catches and returns.
        test::ExitTrap trap;
        try {
            body();
        } catch (const test::ProcessExit& exit) {
            return exit.code;
        }
        ADD_FAILURE() << "did not exit";
        return -1;
    }
};

TEST_F(ShellTest, StartUpOrder) {
    // Return picks the preselected mode. The platform's default mode list holds a single 640x480
    // 32-bit mode.
    platform.messages.push_back(WindowMessage{Kind::KeyDown, kKeyReturn});  // "go" in the dialog
    Shell shell = makeShell();
    shell.startUp();
    const std::vector<std::string> expected = {
        "createDirect3D(220)",
        "createWindow(D3d8 Zemb setup)",
        "paint dialog",
        "createWindow(Vindra Zemb Intro deluxe [LOADING], fullscreen)",
        "showCursor(0)",
        "moveCursor(0, 0)",
        "moveCursor(1, 1)",
        "paint main",  // UpdateWindow: only the loading line
        "paint main",
        "createDirect3D(220)",
        "showCursor(0)",
        "CreateDevice(68)",
        "paint main +detail",
        "paint main +detail",
        "startDemoThread",
    };
    EXPECT_EQ(platform.log, expected);
    EXPECT_TRUE(fixedStatesBeforeThread);
    EXPECT_EQ(displaySettings().width, 640);
    EXPECT_EQ(displaySettings().fullscreen, 1);
    EXPECT_EQ(platform.painter.calls.back(), "TextOutA(240, 145, Running in high geometrydetail)");
}

TEST_F(ShellTest, ModeOptionSkipsTheDialogAndWindowedMakesAWindow) {
    // A mode option skips the dialog, so the main window is created second, straight after
    // createDirect3D.
    config.mode = ModeOption{800, 600, 16};
    config.windowed = true;
    Shell shell = makeShell();
    shell.startUp();
    EXPECT_EQ(platform.log[1], "createWindow(Vindra Zemb Intro deluxe [LOADING])");
    for (const std::string& call : platform.log)
        EXPECT_EQ(call.find("Cursor(") == std::string::npos ? "" : call, "") << "a window leaves the pointer alone";
    EXPECT_EQ(displaySettings().bitsPerPixel, 16);
    EXPECT_EQ(displaySettings().fullscreen, 0);
    const D3DMATRIX* projection = platform.adapters.back()->devices.back()->transform(D3DTS_PROJECTION);
    ASSERT_NE(projection, nullptr);
    EXPECT_NEAR(projection->_22, 2.667f, 0.001f);
}

// Once the queue is empty, the fake's getMessage returns false, which ends the loop with 0. The
// pauses surround the single paint, and the paint draws the loading screen only while loading is
// not done.
TEST_F(ShellTest, MessageLoopPausesThenDispatches) {
    config.mode = ModeOption{};
    Shell shell = makeShell();
    shell.startUp();
    platform.log.clear();
    platform.messages = {WindowMessage{Kind::Paint}, WindowMessage{Kind::KeyDown, kKeySpace}};
    EXPECT_EQ(shell.messageLoop(), 0);
    EXPECT_EQ(platform.log, (std::vector<std::string>{"pause(10)", "paint main +detail", "pause(10)"}));
    EXPECT_EQ(timeline().partIndex.load(), 1) << "space during loading: the demo starts with part 2";

    timeline().loadingDone.store(1);
    platform.log.clear();
    platform.messages = {WindowMessage{Kind::Paint}};
    shell.messageLoop();
    EXPECT_EQ(platform.log, (std::vector<std::string>{"pause(10)"})) << "no loading screen once loaded";
}

// Both messages exit with code 0 whether or not loading has finished, so each pair is tried under
// both values of loadingDone.
TEST_F(ShellTest, EscapeAndDestructionEndWithCode0) {
    config.mode = ModeOption{};
    Shell shell = makeShell();
    shell.startUp();
    for (const WindowMessage& m : {WindowMessage{Kind::KeyDown, kKeyEscape}, WindowMessage{Kind::Destroy}}) {
        for (std::uint8_t loaded : {0, 1}) {
            timeline().loadingDone.store(loaded);
            EXPECT_EQ(exitCodeOf([&] { shell.dispatch(m); }), 0);
        }
    }
}

TEST_F(ShellTest, FailuresEndTheProcessAfterTheirMessage) {
    // The first two CreateDevice calls fail. With devCaps cleared, startUp is expected to show
    // "UnSuccesfully inited d3d!" and exit with 1.
    platform.attemptsToFail = 2;  // both hardware attempts
    platform.devCaps = 0;         // ... or here the two software ones
    config.mode = ModeOption{};
    Shell shell = makeShell();
    EXPECT_EQ(exitCodeOf([&] { shell.startUp(); }), 1);
    EXPECT_EQ(platform.log.back(), "showMessage(null, UnSuccesfully inited d3d!, wiee!, 0)");

    test::FakePlatform noRenderer;
    // A null return from createDirect3D makes startUp report "d3d error" and exit with 1.
    noRenderer.failDirect3DCreate = true;
    Shell second(noRenderer, config, [] {});
    EXPECT_EQ(exitCodeOf([&] { second.startUp(); }), 1);
    EXPECT_EQ(noRenderer.log.back(), "showMessage(null, d3d error, d3d error, 0)");
}

TEST_F(ShellTest, ClosingTheDialogQuitsWithCode0) {
    // Closing the dialog ends the process with 0 before any main window exists, so the last log
    // line is the dialog's own paint.
    platform.messages.push_back(WindowMessage{Kind::Destroy});
    Shell shell = makeShell();
    EXPECT_EQ(exitCodeOf([&] { shell.startUp(); }), 0);
    EXPECT_EQ(platform.log.back(), "paint dialog");
}

}  // namespace
}  // namespace zemb
