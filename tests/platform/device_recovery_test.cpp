// Recovering a lost device: it waits while lost, resets once it may, makes the
// default pool again, and tries again after a reset that failed.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/d3d/device_recovery.h"

namespace zemb {
namespace {

class FakeSteps final : public LostDeviceRecovery::Steps {
public:
    std::deque<HRESULT> levels;   // what TestCooperativeLevel reports, call by call (then D3D_OK)
    std::deque<HRESULT> resetResults;
    std::vector<std::string> log;

    HRESULT TestCooperativeLevel() override {
        if (levels.empty()) return D3D_OK;
        const HRESULT level = levels.front();
        levels.pop_front();
        return level;
    }
    void releaseDefaultPool() override { log.push_back("release"); }
    HRESULT reset() override {
        log.push_back("reset");
        if (resetResults.empty()) return D3D_OK;
        const HRESULT result = resetResults.front();
        resetResults.pop_front();
        return result;
    }
    void restore() override { log.push_back("restore"); }
    void wait() override { log.push_back("wait"); }
};

// Runs `frames` frames; returns which of them drew.
std::vector<bool> run(LostDeviceRecovery& recovery, FakeSteps& steps, int frames) {
    std::vector<bool> drew;
    for (int i = 0; i < frames; ++i) drew.push_back(recovery.readyToDraw(steps));
    return drew;
}

TEST(LostDeviceRecovery, DrawsWhileTheDeviceIsFine) {
    LostDeviceRecovery recovery;
    FakeSteps steps;
    EXPECT_EQ(run(recovery, steps, 3), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(steps.log.empty());
}

TEST(LostDeviceRecovery, WaitsWhileLostThenResetsAndRestoresOnce) {
    LostDeviceRecovery recovery;
    FakeSteps steps;
    steps.levels = {D3DERR_DEVICELOST, D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET};
    EXPECT_EQ(run(recovery, steps, 5), (std::vector<bool>{false, false, true, true, true}));
    EXPECT_EQ(steps.log, (std::vector<std::string>{"wait", "wait", "release", "reset", "restore"}));
    EXPECT_EQ(recovery.resets(), 1);
}

TEST(LostDeviceRecovery, AFailedResetIsTriedAgainWithoutReleasingTwice) {
    LostDeviceRecovery recovery;
    FakeSteps steps;
    steps.levels = {D3DERR_DEVICENOTRESET, D3DERR_DEVICENOTRESET};
    steps.resetResults = {D3DERR_INVALIDCALL, D3D_OK};
    EXPECT_EQ(run(recovery, steps, 3), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(steps.log, (std::vector<std::string>{"release", "reset", "wait", "reset", "restore"}));
}

TEST(LostDeviceRecovery, LostAgainAfterARecoveryRecoversAgain) {
    LostDeviceRecovery recovery;
    FakeSteps steps;
    steps.levels = {D3DERR_DEVICENOTRESET, D3D_OK, D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET};
    EXPECT_EQ(run(recovery, steps, 4), (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(recovery.resets(), 2);
    EXPECT_EQ(steps.log,
              (std::vector<std::string>{"release", "reset", "restore", "wait", "release", "reset", "restore"}));
}

// Only LOST (wait) and NOT-RESET (release, reset, restore) start a recovery.
// Any other failure from TestCooperativeLevel is not a state the device
// recovers from by a reset: the frame is not drawn, and nothing is released or
// reset, then or on the frames after it.
TEST(LostDeviceRecovery, AnyOtherFailureDrawsNothingAndResetsNothing) {
    // Direct3D's numbers: facility 0x876 with the code (internal driver error
    // 2087), and the general COM failures.
    constexpr HRESULT kDriverInternalError = static_cast<HRESULT>(0x88760827u);
    constexpr HRESULT kOutOfVideoMemory = static_cast<HRESULT>(0x8876017Cu);
    constexpr HRESULT kInvalidCall = static_cast<HRESULT>(0x8876086Cu);
    constexpr HRESULT kNotAvailable = static_cast<HRESULT>(0x8876086Au);
    constexpr HRESULT kComFail = static_cast<HRESULT>(0x80004005u);
    constexpr HRESULT kComOutOfMemory = static_cast<HRESULT>(0x8007000Eu);
    for (const HRESULT code : {kDriverInternalError, kOutOfVideoMemory, kInvalidCall, kNotAvailable, kComFail,
                               kComOutOfMemory}) {
        SCOPED_TRACE(::testing::Message() << "code 0x" << std::hex << static_cast<unsigned>(code));
        LostDeviceRecovery recovery;
        FakeSteps steps;
        steps.levels = {code, code, D3D_OK};
        EXPECT_EQ(run(recovery, steps, 3), (std::vector<bool>{false, false, true}));
        for (const std::string& step : steps.log) EXPECT_EQ(step, "wait") << "only waiting is allowed";
        EXPECT_EQ(recovery.resets(), 0);

        // Between a lost device and its reset, the failure changes nothing: the
        // reset that follows releases the default pool exactly once.
        LostDeviceRecovery later;
        FakeSteps again;
        again.levels = {D3DERR_DEVICENOTRESET, code, D3DERR_DEVICENOTRESET};
        again.resetResults = {D3DERR_INVALIDCALL, D3D_OK};
        EXPECT_EQ(run(later, again, 4), (std::vector<bool>{false, false, true, true}));
        std::vector<std::string> steps2;
        for (const std::string& step : again.log)
            if (step != "wait") steps2.push_back(step);
        EXPECT_EQ(steps2, (std::vector<std::string>{"release", "reset", "reset", "restore"}));
        EXPECT_EQ(later.resets(), 1);
    }
}

}  // namespace
}  // namespace zemb
