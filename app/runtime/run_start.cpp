#include "app/runtime/run_start.h"

#include <algorithm>

#include "app/driver/demo_driver.h"
#include "app/runtime/demo_runtime.h"
#include "app/shell/device_setup.h"

namespace zemb {

double musicSecondsAt(int part, double seconds) {
    constexpr double kSecondsPerUnit = 0.5;
    return std::max(0, part - 1) * static_cast<double>(kPartLength) * kSecondsPerUnit + std::max(0.0, seconds);
}

std::unique_ptr<DemoDriver> prepareRun(DemoRuntime& runtime, const RunStart& start) {
    auto driver = std::make_unique<DemoDriver>(*renderDevice(), runtime.services());
    if (!depthBufferHasStencil()) driver->setClearFlags(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
    runtime.setGeometryDetail(deviceGeometryDetail());
    runtime.setMusicStart(start.musicSeconds());
    // The start part shows from now on (what the page reports while loading);
    // the clock stays restart-pending until beginRun.
    driver->startAt(start.part - 1, 0.0f);
    return driver;
}

void beginRun(DemoDriver& driver, const RunStart& start) {
    driver.start();
    driver.startAt(start.part - 1, start.clockUnits());
}

}  // namespace zemb
