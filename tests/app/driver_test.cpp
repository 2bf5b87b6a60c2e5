// The demo driver on the virtual clock and the TraceDevice.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/driver/demo_driver.h"
#include "app/driver/gamma_ramp.h"
#include "platform/clock/clock.h"
#include "platform/debug/debug_output.h"
#include "platform/d3d/trace_device.h"
#include "platform/random/random.h"

namespace zemb {
namespace {

// 500 ms per clock unit.
constexpr std::uint32_t msForUnits(double units) { return static_cast<std::uint32_t>(units * 500.0); }

struct Recorder {
    std::vector<std::string> titles;
    std::vector<int> renderedParts;
    std::vector<float> sceneTimes;
    int built = 0, created = 0, started = 0;
};

DemoServices servicesFor(Recorder& r) {
    DemoServices s;
    s.context = &r;
    s.buildContent = [](void* c) { ++static_cast<Recorder*>(c)->built; };
    s.createMusic = [](void* c) { ++static_cast<Recorder*>(c)->created; };
    s.startMusic = [](void* c) { ++static_cast<Recorder*>(c)->started; };
    s.render = [](void* c, int part, float t, int camera) {
        EXPECT_EQ(camera, 0);
        static_cast<Recorder*>(c)->renderedParts.push_back(part);
        static_cast<Recorder*>(c)->sceneTimes.push_back(t);
    };
    s.setTitle = [](void* c, const char* text) { static_cast<Recorder*>(c)->titles.emplace_back(text); };
    return s;
}

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        useVirtualClock(100000);
        resetTimeline();
        srand(1);
    }
    void TearDown() override {
        useRealClock();
        resetTimeline();
    }
    TraceDevice device;
    Recorder recorder;
    DemoDriver driver{device, servicesFor(recorder)};
};

TEST_F(DriverTest, StartBuildsContentThenMusicThenSetsLoadingDone) {
    EXPECT_EQ(timeline().loadingDone.load(), 0);
    driver.start();
    EXPECT_EQ(recorder.built, 1);
    EXPECT_EQ(recorder.created, 1);
    EXPECT_EQ(recorder.started, 1);
    EXPECT_EQ(timeline().loadingDone.load(), 1);
    EXPECT_TRUE(timeline().clock.restartPending()) << "the first frame's reading starts the clock";
}

TEST_F(DriverTest, OneFrameMakesTheExactDeviceCalls) {
    driver.start();
    ASSERT_FALSE(driver.frame());
    const std::vector<std::string> expected = {
        "Clear(0, 0, 7, 0, 1, 0)", "BeginScene()", "SetGammaRamp(0)", "EndScene()", "Present(0, 0, 0, 0)",
    };
    EXPECT_EQ(device.callTexts(), expected);
    EXPECT_EQ(recorder.renderedParts, std::vector<int>{0});
    EXPECT_EQ(recorder.titles.back(), "Vindra Zemb Intro deluxe [part 1/6] [time = 0] [fps = 0]");
}

TEST_F(DriverTest, FirstFrameOfAPartIsBlack) {
    driver.start();
    driver.frame();
    const D3DGAMMARAMP& ramp = device.gammaRamp();
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(ramp.red[i], 0);
        EXPECT_EQ(ramp.green[i], 0);
        EXPECT_EQ(ramp.blue[i], 0);
    }
}

TEST_F(DriverTest, TitleShowsPartTruncatedTimeAndFramesPerClockUnit) {
    driver.start();
    driver.frame();  // starts the clock, frame counter 1
    for (int i = 0; i < 29; ++i) {
        advanceVirtualClock(msForUnits(0.5));
        driver.frame();
    }
    // 30 frames at clock 14.5 units: fps figure trunc(30 / 14.5) = 2.
    EXPECT_EQ(recorder.titles.back(), "Vindra Zemb Intro deluxe [part 1/6] [time = 14] [fps = 2]");
}

TEST_F(DriverTest, AReadingOfExactly25SwitchesThePart) {
    driver.start();
    driver.frame();
    advanceVirtualClock(msForUnits(24.998));
    driver.frame();
    EXPECT_EQ(timeline().partIndex.load(), 0);
    advanceVirtualClock(msForUnits(25) - msForUnits(24.998));
    driver.frame();
    EXPECT_EQ(timeline().partIndex.load(), 1);
    EXPECT_EQ(recorder.renderedParts.back(), 1);
    EXPECT_EQ(recorder.sceneTimes.back(), 0.0f);
    EXPECT_EQ(timeline().frameCounter.load(), 1u);
    EXPECT_EQ(recorder.titles.back(), "Vindra Zemb Intro deluxe [part 2/6] [time = 0] [fps = 0]");

    // 12,500 ms read as float units is a hair above 25; a clock held at
    // exactly 25.0 shows the switch happens at the value itself.
    advanceVirtualClock(msForUnits(10));
    driver.frame();
    timeline().clock.hold(25.0f);
    ASSERT_EQ(timeline().clock.read(), 25.0f);
    driver.frame();
    EXPECT_EQ(timeline().partIndex.load(), 2);
}

TEST_F(DriverTest, TwelveUnskippedPartsTake300UnitsThenEndWithCode1) {
    driver.start();
    double clockUnits = 0;
    std::optional<int> code;
    int switches = 0;
    int lastPart = 0;
    while (!(code = driver.frame())) {
        if (timeline().partIndex.load() != lastPart) ++switches;
        lastPart = timeline().partIndex.load();
        advanceVirtualClock(msForUnits(0.5));
        clockUnits += 0.5;
        ASSERT_LT(clockUnits, 400) << "the sequence never ended";
    }
    EXPECT_EQ(*code, 1);
    EXPECT_EQ(switches, 11);
    EXPECT_DOUBLE_EQ(clockUnits, 300.0);
    EXPECT_EQ(driver.runThrough(), 2);
}

TEST_F(DriverTest, AnOvershootCarriesIntoTheNextPartSoPartsKeepTimeWithTheMusic) {
    driver.start();
    driver.frame();
    advanceVirtualClock(msForUnits(25.3));
    driver.frame();
    EXPECT_EQ(timeline().partIndex.load(), 1);
    EXPECT_NEAR(recorder.sceneTimes.back(), 0.3f, 0.002f);

    // With 0.7-unit frames the twelve parts end on the first frame at or after 300 units.
    double clockUnits = 25.3;
    while (!driver.frame()) {
        advanceVirtualClock(msForUnits(0.7));
        clockUnits += 0.7;
        ASSERT_LT(clockUnits, 400) << "the sequence never ended";
    }
    EXPECT_LT(clockUnits, 300.0 + 0.7 + 1e-6);

    // A stall of more than a part starts the next part afresh.
    resetTimeline();
    driver.start();
    driver.frame();
    advanceVirtualClock(msForUnits(60));
    driver.frame();
    EXPECT_EQ(recorder.sceneTimes.back(), 0.0f);
}

TEST_F(DriverTest, SpaceOnPart6LeadsToPart1WithoutCountingARunThrough) {
    driver.start();
    for (int i = 0; i < 5; ++i) skipPart();
    driver.frame();
    EXPECT_EQ(timeline().partIndex.load(), 5);
    advanceVirtualClock(msForUnits(3));
    skipPart();
    EXPECT_EQ(timeline().partIndex.load(), 0);
    EXPECT_EQ(timeline().frameCounter.load(), 0u);
    EXPECT_TRUE(timeline().clock.restartPending());
    driver.frame();
    EXPECT_EQ(recorder.titles.back(), "Vindra Zemb Intro deluxe [part 1/6] [time = 0] [fps = 0]");
    EXPECT_EQ(driver.runThrough(), 0);

    // The process still ends only after the automatic switch has passed part 6 twice.
    std::optional<int> code;
    double units = 0;
    while (!(code = driver.frame())) {
        advanceVirtualClock(msForUnits(0.5));
        units += 0.5;
    }
    EXPECT_DOUBLE_EQ(units, 300.0);
}

TEST_F(DriverTest, SecondRunThroughUsesRandomRampValues) {
    driver.start();
    for (int i = 0; i <= 6 * 50; ++i) {  // six parts of 50 frames, then the switch
        driver.frame();
        advanceVirtualClock(msForUnits(0.5));
    }
    EXPECT_EQ(driver.runThrough(), 1);
    advanceVirtualClock(msForUnits(10));  // mid-part: no fade
    const std::uint32_t state = randState();
    driver.frame();
    setRandState(state);
    const D3DGAMMARAMP& ramp = device.gammaRamp();
    EXPECT_EQ(ramp.red[0], rand());
    EXPECT_EQ(ramp.green[0], rand());
    EXPECT_EQ(ramp.blue[0], rand());
}

TEST_F(DriverTest, LostDeviceIsReportedOncePerFrame) {
    std::vector<std::string> lines;
    setDebugSink([](const char* text, void* c) { static_cast<std::vector<std::string>*>(c)->emplace_back(text); },
                 &lines);
    driver.start();
    device.setPresentResult(D3DERR_DEVICELOST);
    for (int i = 0; i < 3; ++i) driver.frame();
    device.setPresentResult(D3D_OK);
    driver.frame();
    // Any other result of Present is ignored: no message, and the loop goes on.
    device.setPresentResult(D3DERR_INVALIDCALL);
    EXPECT_FALSE(driver.frame());
    device.setPresentResult(D3DERR_DEVICENOTRESET);
    EXPECT_FALSE(driver.frame());
    setDebugSink(nullptr, nullptr);
    EXPECT_EQ(lines, std::vector<std::string>(3, "[ERROR] lost device\n"));
}

// A clock reader that always answers the same time.
ClockReader fixedClock(float& t) {
    return {[](void* p) { return *static_cast<float*>(p); }, &t};
}

// The ramp at times in every segment of a part: black at 0, the fade-in (below
// 5, also inside [4, 5)), the plain sine cycle, the fade-out (above 20) and the
// end. Expected levels were worked out apart from the code, in double precision:
//   level(rate) = trunc(|sin(t x rate + entry x 0.01)| x 65535), rate 0.9 (red,
//   blue) or 0.3 (green); below 5 it is multiplied by 0.2 t, above 20 by
//   1 - 0.2 (t - 20), and truncated again.
// The code works in single precision, so a level may land one or two steps away.
TEST(GammaRamp, LevelsAtTimesInEverySegment) {
    struct Case {
        float t;
        int entry;
        int red, green;  // blue follows red
    };
    const Case cases[] = {
        {1.25f, 0, 14782, 6000},     // fade-in factor 0.25
        {1.25f, 37, 16336, 11107},
        {1.25f, 128, 11006, 16325},
        {1.25f, 255, 8330, 3520},
        {4.5f, 0, 46508, 57549},     // fade-in factor 0.9
        {4.5f, 37, 56477, 58325},
        {4.5f, 128, 48085, 28874},
        {4.5f, 255, 18374, 40564},
        {4.96875f, 0, 63250, 64915}, // fade-in factor 0.99375
        {4.96875f, 37, 64579, 62408},
        {4.96875f, 128, 32996, 23608},
        {4.96875f, 255, 43850, 50974},
        {9.0f, 0, 63561, 28008},     // no fade (4.5 s)
        {9.0f, 37, 53488, 4687},
        {9.0f, 128, 2933, 48730},
        {9.0f, 255, 61660, 56290},
        {12.5f, 0, 63425, 37457},
        {12.5f, 37, 53168, 54368},
        {12.5f, 128, 2383, 62257},
        {12.5f, 255, 61845, 1101},
        {20.0f, 0, 49215, 18311},    // the fade-out starts after 20
        {20.0f, 37, 30236, 5682},
        {20.0f, 128, 27346, 55032},
        {20.0f, 255, 64984, 50291},
        {20.5f, 0, 22943, 7831},     // fade-out factor 0.9
        {20.5f, 37, 1742, 13836},
        {20.5f, 128, 45475, 53758},
        {20.5f, 255, 49347, 39102},
        {21.25f, 0, 13367, 4506},    // fade-out factor 0.75
        {21.25f, 37, 29566, 21900},
        {21.25f, 128, 49145, 48180},
        {21.25f, 255, 15281, 23554},
        {24.75f, 0, 917, 2979},      // fade-out factor 0.05
        {24.75f, 37, 1993, 3271},
        {24.75f, 128, 3276, 2160},
        {24.75f, 255, 992, 1713},
        {0.0f, 100, 0, 0},           // fade-in at 0: black
        {25.0f, 100, 0, 0},          // fade-out factor 0
        {26.0f, 100, 0, 0},          // a negative factor gives 0, not a wrapped level
    };
    for (const Case& c : cases) {
        float t = c.t;
        D3DGAMMARAMP ramp{};
        computeGammaRamp(ramp, fixedClock(t), false);
        EXPECT_NEAR(ramp.red[c.entry], c.red, 2) << "t=" << c.t << " entry " << c.entry;
        EXPECT_NEAR(ramp.green[c.entry], c.green, 2) << "t=" << c.t << " entry " << c.entry;
        EXPECT_NEAR(ramp.blue[c.entry], c.red, 2) << "t=" << c.t << " entry " << c.entry;
    }
}

// In the second run-through the three levels are rand() draws, red, green,
// blue, entry by entry, faded like the sine levels. After srand(1) the draws
// are 16838, 5758, 10113, 17515, 31051, 5627 (the generator's sequence).
TEST(GammaRamp, SecondPassDrawsAreFadedToo) {
    struct Case {
        float t;
        int red0, green0, blue0, red1, green1, blue1;
    };
    const Case cases[] = {
        {12.5f, 16838, 5758, 10113, 17515, 31051, 5627},  // no fade
        {2.5f, 8419, 2879, 5056, 8757, 15525, 2813},      // fade-in factor 0.5
        {23.75f, 4209, 1439, 2528, 4378, 7762, 1406},     // fade-out factor 0.25
    };
    for (const Case& c : cases) {
        float t = c.t;
        srand(1);
        D3DGAMMARAMP ramp{};
        computeGammaRamp(ramp, fixedClock(t), true);
        const int got[6] = {ramp.red[0], ramp.green[0], ramp.blue[0], ramp.red[1], ramp.green[1], ramp.blue[1]};
        const int want[6] = {c.red0, c.green0, c.blue0, c.red1, c.green1, c.blue1};
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[k], want[k], 1) << "t=" << c.t << " value " << k;
    }
}

TEST(DemoClockTest, RestartPendingAndUnsignedWrap) {
    DemoClock clock;
    useVirtualClock(0xFFFFFF00u);
    EXPECT_EQ(clock.read(), 0.0f);
    advanceVirtualClock(0x200);  // the millisecond counter wraps past 2^32
    setVirtualClockMs(static_cast<double>(0x100));
    EXPECT_FLOAT_EQ(clock.read(), 0x200 * 0.002f);
    clock.restart();
    EXPECT_EQ(clock.read(), 0.0f);
    useRealClock();
}

TEST_F(DriverTest, StartAtBeginsAtThePartAndTime) {
    driver.start();
    driver.startAt(3, 10.0f);
    ASSERT_FALSE(driver.frame());
    EXPECT_EQ(recorder.renderedParts.back(), 3);
    EXPECT_NEAR(recorder.sceneTimes.back(), 10.0f, 0.01f);
    EXPECT_EQ(recorder.titles.back().rfind("Vindra Zemb Intro deluxe [part 4/6] [time = 10]", 0), 0u);

    driver.startAt(0, 0.0f);
    EXPECT_TRUE(timeline().clock.restartPending()) << "time 0 is a fresh part start";
}

TEST_F(DriverTest, GammaOffGivesTheIdentityRamp) {
    driver.start();
    driver.startAt(0, 12.0f);
    driver.setGammaEnabled(false);
    ASSERT_FALSE(driver.frame());
    for (int i : {0, 1, 128, 255}) {
        EXPECT_EQ(driver.gammaRamp().red[i], i * 257);
        EXPECT_EQ(driver.gammaRamp().blue[i], i * 257);
    }
    driver.setGammaEnabled(true);
    ASSERT_FALSE(driver.frame());
    EXPECT_NE(driver.gammaRamp().red[128], 128 * 257);
}

TEST_F(DriverTest, LoopPartPlaysThePartAgain) {
    driver.start();
    driver.startAt(2, 24.9f);
    driver.setLoopPart(true);
    ASSERT_FALSE(driver.frame());
    advanceVirtualClock(msForUnits(1.0));
    ASSERT_FALSE(driver.frame());
    EXPECT_EQ(timeline().partIndex.load(), 2);
    EXPECT_NEAR(recorder.sceneTimes.back(), 0.0f, 0.01f);
    EXPECT_EQ(driver.runThrough(), 0);
}

TEST_F(DriverTest, AHeldClockStandsStillUntilReleased) {
    DemoClock& clock = timeline().clock;
    clock.setReading(8.0f);
    EXPECT_NEAR(clock.read(), 8.0f, 0.001f);
    clock.hold(8.0f);
    advanceVirtualClock(msForUnits(3.0));
    EXPECT_FLOAT_EQ(clock.read(), 8.0f);
    EXPECT_TRUE(clock.held());
    clock.setReading(8.0f);
    EXPECT_FALSE(clock.held());
    advanceVirtualClock(msForUnits(1.0));
    EXPECT_NEAR(clock.read(), 9.0f, 0.001f);
    clock.hold(2.0f);
    clock.restart();
    EXPECT_FALSE(clock.held());
    EXPECT_FLOAT_EQ(clock.read(), 0.0f);
}

}  // namespace
}  // namespace zemb
