// The run start shared by every run mode: the driver's clear flags, the
// content's geometry detail, the music's start and the timeline's start position.
#include <gtest/gtest.h>

#include <string>

#include "app/driver/demo_driver.h"
#include "app/runtime/demo_runtime.h"
#include "app/runtime/run_start.h"
#include "app/shell/device_setup.h"
#include "content/content_dir.h"
#include "mesh/geometry_detail.h"
#include "platform/clock/clock.h"
#include "platform/d3d/trace_device.h"
#include "shell_fakes.h"

namespace zemb {
namespace {

constexpr std::uint32_t kStartMs = 200000;

// Where a start position must leave the run, worked out by hand: the parts
// last 12.5 s each and the clock counts two units a second.
struct StartCase {
    int part;
    double seconds;
    int partIndex;        // 0-based
    double musicSeconds;  // (part - 1) * 12.5 + seconds
    float clockUnits;     // seconds * 2; 0: the clock starts at the first frame
};

const StartCase kStarts[] = {
    {1, 0.0, 0, 0.0, 0.0f},
    {3, 0.0, 2, 25.0, 0.0f},
    {3, 2.0, 2, 27.0, 4.0f},
    {2, 1.0, 1, 13.5, 2.0f},
    {6, 12.0, 5, 74.5, 24.0f},
};

std::string describe(const StartCase& c) {
    return "part " + std::to_string(c.part) + " at " + std::to_string(c.seconds) + " s";
}

struct RunStartTest : ::testing::Test {
    test::FakePlatform platform;

    void SetUp() override {
        useVirtualClock(kStartMs);
        resetTimeline();
        setLowGeometryDetail(0);
    }
    void TearDown() override {
        setRenderDevice(nullptr);
        setDirect3D(nullptr);
        setLowGeometryDetail(0);
        useRealClock();
        resetTimeline();
    }
    // The process-wide device from an adapter with hardware T&L or without,
    // whose first `failures` attempts fail (3: only the one without stencil succeeds).
    void setUpDevice(bool hardwareTnL, int failures) {
        platform.devCaps = hardwareTnL ? D3DDEVCAPS_HWTRANSFORMANDLIGHT : 0;
        platform.attemptsToFail = failures;
        ASSERT_EQ(setupOffscreenDevice(platform.createDirect3D(D3D_SDK_VERSION), GeometryDetail::FromAdapter, {}),
                  "");
    }
    TraceDevice& device() { return *platform.adapters.back()->devices.back(); }
};

TEST_F(RunStartTest, BeginRunStartsTheSequenceThenPutsTheTimelineAtTheStart) {
    for (const StartCase& c : kStarts) {
        SCOPED_TRACE(describe(c));
        setVirtualClockMs(kStartMs);
        resetTimeline();
        int started = 0;
        DemoServices services;
        services.context = &started;
        services.startMusic = [](void* context) { ++*static_cast<int*>(context); };
        TraceDevice traceDevice;
        DemoDriver driver(traceDevice, services);

        beginRun(driver, RunStart{c.part, c.seconds});
        EXPECT_EQ(started, 1);
        EXPECT_EQ(timeline().loadingDone.load(), 1);
        EXPECT_EQ(timeline().partIndex.load(), c.partIndex);
        EXPECT_EQ(timeline().frameCounter.load(), 0u);
        EXPECT_EQ(timeline().clock.restartPending(), c.clockUnits == 0.0f);
        EXPECT_NEAR(timeline().clock.read(), c.clockUnits, 1e-3f);
        // One second on, the clock has moved two units from there.
        setVirtualClockMs(kStartMs + 1000);
        EXPECT_NEAR(timeline().clock.read(), c.clockUnits + 2.0f, 1e-3f);
    }
}

TEST_F(RunStartTest, PrepareRunSetsTheMusicStartAndShowsTheStartPartBeforeTheClockRuns) {
    setUpDevice(true, 0);
    for (const StartCase& c : kStarts) {
        SCOPED_TRACE(describe(c));
        resetTimeline();
        DemoRuntime runtime(nullptr);
        const auto driver = prepareRun(runtime, RunStart{c.part, c.seconds});
        ASSERT_NE(driver, nullptr);
        EXPECT_DOUBLE_EQ(runtime.musicStart(), c.musicSeconds);
        EXPECT_EQ(timeline().partIndex.load(), c.partIndex) << "the page reports the start part while loading";
        EXPECT_TRUE(timeline().clock.restartPending()) << "the clock waits for the first frame";
    }
}

TEST_F(RunStartTest, ClearFlagsFollowTheDepthBuffer) {
    struct Case {
        int failures;
        const char* clear;
    };
    const Case cases[] = {
        {0, "Clear(0, 0, 7, 0, 1, 0)"},  // D24S8: target, depth and stencil
        {3, "Clear(0, 0, 3, 0, 1, 0)"},  // only the 16-bit attempt succeeded: D16 has no stencil
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failures);
        setUpDevice(true, c.failures);
        DemoRuntime runtime(nullptr);
        const auto driver = prepareRun(runtime, RunStart{});
        ASSERT_FALSE(driver->frame());
        const auto clears = device().callsNamed("Clear");
        ASSERT_EQ(clears.size(), 1u);
        EXPECT_EQ(clears.front().text(), c.clear);
    }
}

TEST_F(RunStartTest, TheContentIsBuiltAtTheDetailTheDeviceSetUpChose) {
    struct Case {
        bool hardwareTnL;
        std::uint8_t lowDetail;
    };
    for (const Case c : {Case{false, 1}, Case{true, 0}}) {
        SCOPED_TRACE(c.hardwareTnL);
        setUpDevice(c.hardwareTnL, 0);
        setLowGeometryDetail(c.lowDetail ^ 1);  // the other value, left from an earlier run
        const ContentFiles files;
        DemoRuntime runtime(nullptr, &files);
        const auto driver = prepareRun(runtime, RunStart{});
        EXPECT_EQ(lowGeometryDetail(), c.lowDetail ^ 1) << "nothing is written before the content is built";
        runtime.buildContentStep();
        EXPECT_EQ(lowGeometryDetail(), c.lowDetail);
    }
}

}  // namespace
}  // namespace zemb
