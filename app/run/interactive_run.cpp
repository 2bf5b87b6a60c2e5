#include "app/run/interactive_run.h"

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "app/run/demo_runtime.h"
#include "app/run/picture_options.h"
#include "app/shell/device_setup.h"
#include "app/shell/shell.h"
#include "app/shell/window_platform.h"
#include "platform/audio/audio_device.h"
#include "platform/window/system.h"
#include "platform/window/window.h"

namespace zemb {

int runInteractive(const Options& options) {
    if (win::windowsAreHeadless()) {
        const std::string reason = win::displayUnavailableReason();
        std::fprintf(stderr,
                     "zemb: no display found (DISPLAY is not set or cannot be opened%s%s).\n"
                     "Try 'zemb --headless', or 'zemb --capture out/zemb.mp4' to render a video.\n",
                     reason.empty() ? "" : ": ", reason.c_str());
        return 1;
    }
    selectAudioOutput(AudioOutputKind::Automatic);

    WindowPlatform platform;
    ShellConfig config;
    config.mode = options.mode;
    config.windowed = options.windowed;
    config.detail = options.geometryDetail;
    config.backBuffer = backBufferRequest(options);

    // The demo thread's objects live until the process ends.
    static std::unique_ptr<DemoRuntime> runtime;
    static std::unique_ptr<DemoDriver> driver;
    Shell* shellPointer = nullptr;
    Shell shell(platform, config, [&shellPointer] {
        HWND window = shellPointer->mainWindow()->handle();
        runtime = std::make_unique<DemoRuntime>([window](const char* title) { win::SetWindowTextA(window, title); });
        driver = std::make_unique<DemoDriver>(*renderDevice(), runtime->services());
        if (!depthBufferHasStencil()) driver->setClearFlags(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
        std::thread([] { exitProcess(driver->run()); }).detach();
    });
    shellPointer = &shell;
    return shell.run();
}

}  // namespace zemb
