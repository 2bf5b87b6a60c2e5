/*
 * Runs the demo against the headless video backend and the null sound output. The mode gives the
 * display settings and, when no size is requested, the back buffer size. An offscreen device is
 * set up, and the frame loop runs until the driver returns an exit code or the --seconds limit
 * passes. Titles go to stdout through TitlePrinter, at most one a second.
 */
#include "app/run/headless_run.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/driver/demo_driver.h"
#include "app/runtime/demo_runtime.h"
#include "app/runtime/run_start.h"
#include "app/run/picture_options.h"
#include "app/shell/device_setup.h"
#include "app/shell/display_settings.h"
#include "app/shell/fixed_render_states.h"
#include "platform/audio/audio_device.h"
#include "platform/clock/clock.h"
#include "platform/d3d/video.h"

namespace zemb {

namespace {

// Prints the title when a second has passed since the last one printed.
class TitlePrinter {
public:
    void operator()(const char* title) {
        const std::uint32_t now = timeGetTime();
        // Unsigned subtraction gives the right interval even when the millisecond counter wraps
        // around; the first title is always printed.
        if (printed_ && now - last_ < 1000) return;
        printed_ = true;
        last_ = now;
        std::printf("%s\n", title);
        std::fflush(stdout);
    }

private:
    bool printed_ = false;
    std::uint32_t last_ = 0;
};

}  // namespace

int runHeadless(const Options& options, const ContentFiles* content) {
    setVideoBackend(VideoBackend::Headless);
    selectAudioOutput(AudioOutputKind::Null);
    const ModeOption mode = options.mode.value_or(ModeOption{});
    displaySettings() = DisplaySettings{mode.width, mode.height, mode.bitsPerPixel, 1, 0};

    // Without a window, the native size is the mode's.
    BackBufferRequest backBuffer = backBufferRequest(options);
    // A zero in either dimension takes both dimensions from the mode.
    if (backBuffer.width == 0 || backBuffer.height == 0) {
        backBuffer.width = static_cast<UINT>(mode.width);
        backBuffer.height = static_cast<UINT>(mode.height);
    }
    if (const std::string error = setupOffscreenDevice(Direct3DCreate8(D3D_SDK_VERSION), options.geometryDetail,
                                                       backBuffer);
        !error.empty()) {
        std::fprintf(stderr, "zemb: %s\n", error.c_str());
        // A failed device setup ends the run with exit code 1 before any content is built.
        return 1;
    }
    setFixedRenderStates(*renderDevice(), deviceCaps(), mode.width, mode.height);

    std::printf("%s\n", kLoadingTitle);
    std::fflush(stdout);
    TitlePrinter printer;
    DemoRuntime runtime([&printer](const char* title) { printer(title); }, content);
    const RunStart start{options.startPart, options.startTime};
    const std::unique_ptr<DemoDriver> driver = prepareRun(runtime, start);
    beginRun(*driver, start);
    // --seconds: a timed smoke run, frames for that long after loading, then exit code 0.
    const std::uint32_t started = timeGetTime();
    const double limitMs = options.headlessSeconds * 1000.0;
    for (;;) {
        if (auto code = driver->frame()) return *code;
        // A limit of zero or less means the run lasts until the driver ends it; the unsigned
        // difference also holds across a counter wrap.
        if (options.headlessSeconds > 0 && static_cast<double>(timeGetTime() - started) >= limitMs) return 0;
    }
}

}  // namespace zemb
