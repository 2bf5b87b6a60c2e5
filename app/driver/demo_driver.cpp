/*
 * Runs the demo thread: start() builds content and starts the music, then each frame() advances
 * the part once its clock reaches the part length, renders the scene under the gamma ramp, sets
 * the title and presents. The hooks are function pointers that share one context. The clock is
 * read anew for the switch, the ramp, the scene time and the title. run() returns 1 once the last
 * run-through ends.
 */
#include "app/driver/demo_driver.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/driver/gamma_ramp.h"
#include "platform/debug/debug_output.h"

namespace zemb {

namespace {
ExitHandler gExitHandler = nullptr;

template <class F, class... Args>
void call(F* fn, Args... args) {
    // A null hook is skipped, so a driver with default DemoServices runs with no content, music or
    // window.
    if (fn) fn(args...);
}
}  // namespace

void setExitHandler(ExitHandler handler) { gExitHandler = handler; }

void exitProcess(int code) {
    // The handler runs first; std::exit follows only if it returns, so a handler that throws ends
    // the call instead.
    if (gExitHandler) gExitHandler(code);
    std::exit(code);
}

DemoDriver::DemoDriver(RenderDevice& device, DemoServices services)
    : device_(device), services_(services), timeline_(timeline()) {}

void DemoDriver::start() {
    call(services_.buildContent, services_.context);
    call(services_.createMusic, services_.context);
    // Released only once the content and music player exist, so a reader that loads it with
    // acquire sees both built.
    timeline_.loadingDone.store(1, std::memory_order_release);
    call(services_.startMusic, services_.context);
    runThrough_ = 0;
}

// Step 1 of a frame. Returns false when the sequence has ended.
bool DemoDriver::switchPartIfDue() {
    const float reading = timeline_.clock.read();
    if (reading < kPartLength) return true;
    if (loopPart_) {
        timeline_.clock.restart();
        timeline_.frameCounter.store(0);
        return true;
    }
    const int next = timeline_.partIndex.load() + 1;
    // Wrapping past the last part counts a run-through; with kRunThroughs 2 the second wrap ends
    // the sequence.
    if (next >= kPartCount) {
        ++runThrough_;
        if (runThrough_ >= kRunThroughs) return false;
    }
    timeline_.partIndex.store(next % kPartCount);
    // The new part starts where the old one overshot, so that the parts keep time
    // with the music instead of each losing part of a frame at its switch. After a
    // stall of a whole part or more the part starts afresh.
    const float overshoot = reading - kPartLength;
    // E.g. a reading of 25.3 gives 0.3 into the next part; a reading of 60 is more than a part
    // late and restarts instead.
    if (overshoot > 0.0f && overshoot < kPartLength) timeline_.clock.setReading(overshoot);
    else timeline_.clock.restart();
    timeline_.frameCounter.store(0);
    return true;
}

std::optional<int> DemoDriver::frame() {
    if (!switchPartIfDue()) return 1;

    device_.Clear(0, nullptr, clearFlags_, 0, 1.0f, 0);
    device_.BeginScene();
    if (gammaEnabled_) computeGammaRamp(ramp_, clockReader(timeline_.clock), runThrough_ != 0);
    else identityGammaRamp(ramp_);
    device_.SetGammaRamp(D3DSGR_NO_CALIBRATION, &ramp_);

    const int part = timeline_.partIndex.load();
    // fmod only matters for readings of 30 units or more; within a part (under 25) the scene time
    // equals the reading.
    const float sceneTime = static_cast<float>(std::fmod(timeline_.clock.read(), kSceneTimeModulus));
    call(services_.render, services_.context, part, sceneTime, 0);
    call(services_.overlay, services_.context);
    device_.EndScene();

    const std::uint32_t frames = timeline_.frameCounter.fetch_add(1) + 1;
    const float now = timeline_.clock.read();
    // A reading of 0, as the first after a restart gives, yields 0 instead of a division by zero.
    const int fps = now > 0.0f ? static_cast<int>(static_cast<float>(frames) / now) : 0;
    std::snprintf(title_, sizeof title_, "Vindra Zemb Intro deluxe [part %d/%d] [time = %d] [fps = %d]",
                  part + 1, kPartCount, static_cast<int>(now), fps);
    call(services_.setTitle, services_.context, static_cast<const char*>(title_));

    if (device_.Present(nullptr, nullptr, nullptr, nullptr) == D3DERR_DEVICELOST)
        OutputDebugStringA("[ERROR] lost device\n");
    return std::nullopt;
}

void DemoDriver::startAt(int part, float units) {
    timeline_.partIndex.store(part >= 0 && part < kPartCount ? part : 0);
    timeline_.frameCounter.store(0);
    if (units > 0.0f) timeline_.clock.setReading(units);
    else timeline_.clock.restart();
}

int DemoDriver::run() {
    start();
    for (;;) {
        if (auto code = frame()) return *code;
    }
}

}  // namespace zemb
