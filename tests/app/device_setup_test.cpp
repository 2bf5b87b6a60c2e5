// Device set-up: attempt order, formats, geometry detail, failure messages, fatal exits.
#include <gtest/gtest.h>

#include "app/shell/device_setup.h"
#include "app/shell/display_settings.h"
#include "mesh/geometry_detail.h"
#include "shell_fakes.h"
#include "support/test_exit.h"

namespace zemb {
namespace {

using test::CreateAttempt;

// Back-buffer and depth formats the attempts use: 32-bit with the stencil-carrying D24S8 depth
// first, and 16-bit with D16 as the last fallback.
constexpr D3DFORMAT k32 = D3DFMT_X8R8G8B8;
constexpr D3DFORMAT k16 = D3DFMT_R5G6B5;
constexpr D3DFORMAT kD24S8 = D3DFMT_D24S8;
constexpr D3DFORMAT kD16 = D3DFMT_D16;
constexpr UINT kImmediate = D3DPRESENT_INTERVAL_IMMEDIATE;

// Builds the record the fake keeps for one create call. The 640x480 size, the 0 in the windowed
// field and the immediate interval match a full-screen set-up under the SetUp settings, so the
// cases differ only in flags and formats.
CreateAttempt attempt(DWORD flags, D3DFORMAT back, D3DFORMAT depth) {
    return CreateAttempt{flags, back, depth, 640, 480, 0, kImmediate};
}

struct DeviceSetupTest : ::testing::Test {
    test::FakePlatform platform;
    int dummyWindow = 0;
    // The address of a member int gives a non-null handle, so a message box owned by the window
    // can be told apart from an ownerless one in the log.
    HWND window = &dummyWindow;

    // Resets the process-wide state the set-up reads and writes, so each test starts from the same
    // display settings with the detail and demo-thread flags cleared.
    void SetUp() override {
        displaySettings() = DisplaySettings{1024, 768, 32, 1, 0};
        setLowGeometryDetail(0);
        setDemoThreadStarted(false);
    }
    // Clears the device and adapter globals so no test sees a device left by another, and puts the
    // settings back to their defaults.
    void TearDown() override {
        setRenderDevice(nullptr);
        setDirect3D(nullptr);
        setLowGeometryDetail(0);
        setDemoThreadStarted(false);
        displaySettings() = DisplaySettings{};
    }
    // Each set-up creates a new adapter object, so the last one in the list belongs to the most
    // recent call.
    test::FakeDirect3D& adapter() { return *platform.adapters.back(); }
};

TEST_F(DeviceSetupTest, AttemptOrderAndDetailPerAdapterInAWindowAndOffscreen) {
    constexpr GeometryDetail kHigh = GeometryDetail::High;
    constexpr GeometryDetail kLow = GeometryDetail::Low;
    struct Case {
        bool hardwareTnL;
        int failures;
        std::vector<CreateAttempt> attempts;
        GeometryDetail detail;
        bool hasStencil;
    };
    // Each row gives how many create attempts the fake fails before one succeeds; the expected
    // list holds every attempt in order, and the last is the one that worked. With hardware T&L
    // three flag sets are tried at 32-bit with D24S8 before falling to 16-bit with D16. Without
    // it, one 32-bit try comes before the 16-bit one. Only a D24S8 success leaves a stencil, and
    // the detail follows the caps alone.
    const Case cases[] = {
        {true, 0, {attempt(0x44, k32, kD24S8)}, kHigh, true},
        {true, 1, {attempt(0x44, k32, kD24S8), attempt(0x84, k32, kD24S8)}, kHigh, true},
        {true, 2, {attempt(0x44, k32, kD24S8), attempt(0x84, k32, kD24S8), attempt(0x24, k32, kD24S8)}, kHigh, true},
        {true,
         3,
         {attempt(0x44, k32, kD24S8), attempt(0x84, k32, kD24S8), attempt(0x24, k32, kD24S8),
          attempt(0x24, k16, kD16)},
         kHigh,
         false},
        {false, 0, {attempt(0x24, k32, kD24S8)}, kLow, true},
        {false, 1, {attempt(0x24, k32, kD24S8), attempt(0x24, k16, kD16)}, kLow, false},
    };
    // The offscreen set-up (capture, headless) makes the same attempts without
    // a window, a cursor or a message box.
    for (const bool offscreen : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(offscreen ? "offscreen" : "window") + ", hardwareTnL " +
                         std::to_string(c.hardwareTnL) + ", failures " + std::to_string(c.failures));
            platform.devCaps = c.hardwareTnL ? D3DDEVCAPS_HWTRANSFORMANDLIGHT : 0;
            platform.attemptsToFail = c.failures;
            if (offscreen) {
                // The offscreen path takes its adapter object from the caller. The log is cleared
                // after that object is made, so only the set-up's own calls are checked, and each
                // must start with CreateDevice.
                IDirect3D8* d3d = platform.createDirect3D(D3D_SDK_VERSION);
                platform.log.clear();
                // An empty string means success; a failure comes back as its message text.
                ASSERT_EQ(setupOffscreenDevice(d3d, GeometryDetail::FromAdapter, BackBufferRequest{}), "");
                for (const std::string& call : platform.log)
                    EXPECT_TRUE(call.rfind("CreateDevice", 0) == 0) << "not offscreen: " << call;
            } else {
                ASSERT_TRUE(setupDevice(platform, window, true));
            }
            EXPECT_EQ(adapter().attempts, c.attempts);
            EXPECT_EQ(deviceGeometryDetail(), c.detail);
            EXPECT_EQ(depthBufferHasStencil(), c.hasStencil);
            // The globals must point at the device and adapter that won, and that device's caps
            // are read exactly once.
            EXPECT_EQ(renderDevice(), adapter().devices.back().get());
            EXPECT_EQ(direct3D(), &adapter());
            EXPECT_EQ(adapter().devices.back()->callsNamed("GetDeviceCaps").size(), 1u);
        }
    }
}

// Walks the failure stages in order: no adapter object, no display mode, then every attempt
// failing. Each must return its message as text, show no message box and leave no device set.
TEST_F(DeviceSetupTest, OffscreenFailuresAreReportedNotShown) {
    platform.failDirect3DCreate = true;
    EXPECT_EQ(setupOffscreenDevice(platform.createDirect3D(D3D_SDK_VERSION), GeometryDetail::FromAdapter, {}),
              "Get yourself DirectX 8.1 and THEN come back, PLZ");
    platform.failDirect3DCreate = false;
    platform.displayModeFails = true;
    EXPECT_EQ(setupOffscreenDevice(platform.createDirect3D(D3D_SDK_VERSION), GeometryDetail::FromAdapter, {}),
              "Couldnt get default device");
    EXPECT_EQ(renderDevice(), nullptr);
    platform.displayModeFails = false;
    // Four failures are at least as many attempts as any row above makes, so no attempt can
    // succeed.
    platform.attemptsToFail = 4;
    EXPECT_EQ(setupOffscreenDevice(platform.createDirect3D(D3D_SDK_VERSION), GeometryDetail::FromAdapter, {}),
              "UnSuccesfully inited d3d!");
    EXPECT_EQ(renderDevice(), nullptr);
    for (const std::string& call : platform.log) EXPECT_EQ(call.rfind("showMessage", 0), std::string::npos) << call;
}

TEST_F(DeviceSetupTest, EveryAttemptFailingShowsItsMessageAndReportsFailure) {
    platform.attemptsToFail = 4;
    EXPECT_FALSE(setupDevice(platform, window, true));
    EXPECT_EQ(adapter().attempts.size(), 1u + 1u) << "no hardware T&L: two software attempts";
    // This message box has no owner, unlike the missing-DirectX one, which is owned by the window.
    EXPECT_EQ(platform.log.back(), "showMessage(null, UnSuccesfully inited d3d!, wiee!, 0)");
    EXPECT_EQ(renderDevice(), nullptr);
}

TEST_F(DeviceSetupTest, NoAdapterObjectShowsTheDirectXMessageOwnedByTheWindow) {
    platform.failDirect3DCreate = true;
    EXPECT_FALSE(setupDevice(platform, window, true));
    EXPECT_EQ(platform.log.back(), "showMessage(window, Get yourself DirectX 8.1 and THEN come back, PLZ, ERROR, 0)");
}

TEST_F(DeviceSetupTest, NoDisplayModeIsFatal) {
    platform.displayModeFails = true;
    // The trap turns the process exit into a ProcessExit exception, so the test can check the exit
    // code and the log afterwards.
    test::ExitTrap trap;
    try {
        setupDevice(platform, window, true);
        FAIL() << "did not exit";
    } catch (const test::ProcessExit& exit) {
        EXPECT_EQ(exit.code, 1) << "a renderer failure is not a success";
    }
    // The last two log entries are the failure message followed by a generic one.
    const std::vector<std::string> tail(platform.log.end() - 2, platform.log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"showMessage(null, Couldnt get default device, debug, 0)",
                                              "showMessage(null, d3d error, d3d error, 0)"}));
    // The adapter object is released exactly once before the exit.
    EXPECT_EQ(adapter().releases, 1);
}

// An explicit detail replaces the one derived from the caps, yet the first attempt's flags still
// follow the caps: 0x24 without hardware T&L and 0x44 with it.
TEST_F(DeviceSetupTest, OptionOverridesTheDetailButNotTheAttempts) {
    platform.devCaps = 0;
    ASSERT_TRUE(setupDevice(platform, window, true, GeometryDetail::High));
    EXPECT_EQ(deviceGeometryDetail(), GeometryDetail::High);
    EXPECT_EQ(adapter().attempts.front().flags, 0x24u);
    platform.devCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    ASSERT_TRUE(setupDevice(platform, window, true, GeometryDetail::Low));
    EXPECT_EQ(deviceGeometryDetail(), GeometryDetail::Low);
    EXPECT_EQ(lowGeometryDetail(), 0) << "the set-up leaves the mesh layer alone: the run start passes the detail on";
    EXPECT_EQ(adapter().attempts.front().flags, 0x44u);
}

// SetUp chose 1024x768, yet the back buffer stays 640x480. A retrace setting of 1 turns the
// immediate interval into one present per retrace.
TEST_F(DeviceSetupTest, BackBufferIs640x480WhateverTheModeAndRetraceSelectsVsync) {
    displaySettings().waitForRetrace = 1;
    ASSERT_TRUE(setupDevice(platform, window, false));
    const CreateAttempt& a = adapter().attempts.front();
    EXPECT_EQ(a.width, 640u);
    EXPECT_EQ(a.height, 480u);
    EXPECT_EQ(a.windowed, 1) << "--windowed";
    EXPECT_EQ(a.presentationInterval, D3DPRESENT_INTERVAL_ONE);
    // 36 is 0x24 in decimal, the flags of the first attempt without hardware T&L, which succeeded
    // at once here.
    EXPECT_EQ(platform.log.back(), "CreateDevice(36)");
    EXPECT_EQ(std::find(platform.log.begin(), platform.log.end(), "showCursor(0)"), platform.log.end())
        << "a windowed device leaves the pointer shown";
    platform.log.clear();
    ASSERT_TRUE(setupDevice(platform, window, true));
    EXPECT_NE(std::find(platform.log.begin(), platform.log.end(), "showCursor(0)"), platform.log.end())
        << "full screen hides it";
}

// While the demo thread runs, a fatal exit still exits but releases nothing. Once the thread is
// not running, the same call releases the device and the adapter once each and clears the device
// global.
TEST_F(DeviceSetupTest, FatalExitReleasesDeviceThenAdapterOnlyBeforeTheDemoThread) {
    ASSERT_TRUE(setupDevice(platform, window, true));
    TraceDevice* device = adapter().devices.back().get();
    test::ExitTrap trap;
    setDemoThreadStarted(true);
    EXPECT_THROW(fatalExit(0), test::ProcessExit);
    EXPECT_TRUE(device->callsNamed("Release").empty()) << "the demo thread may still draw";
    EXPECT_EQ(adapter().releases, 0);

    setDemoThreadStarted(false);
    try {
        fatalExit(0);
    } catch (const test::ProcessExit& exit) {
        EXPECT_EQ(exit.code, 0);
    }
    EXPECT_EQ(device->callsNamed("Release").size(), 1u);
    EXPECT_EQ(adapter().releases, 1);
    EXPECT_EQ(renderDevice(), nullptr);
}

}  // namespace
}  // namespace zemb
