#include "app/run/interactive_run.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "app/run/content_watcher.h"
#include "app/runtime/demo_runtime.h"
#include "app/runtime/run_start.h"
#include "app/run/picture_options.h"
#include "app/preview/preview.h"
#include "app/shell/shell.h"
#include "platform/audio/audio_device.h"
#include "platform/d3d/frame_ramp.h"
#include "platform/system/capture_interrupt.h"

namespace zemb {

namespace {

// The demo thread's objects live until the process ends.
struct DemoThreadObjects {
    std::unique_ptr<DemoRuntime> runtime;
    std::unique_ptr<DemoDriver> driver;
    std::unique_ptr<ContentWatcher> watcher;
    std::unique_ptr<PreviewController> preview;
    std::atomic<PreviewController*> keyTarget{nullptr};  // the preview, once the main thread may use it
};

DemoThreadObjects& objects() {
    static DemoThreadObjects* all = new DemoThreadObjects;  // never destroyed: the threads outlive main
    return *all;
}

// The demo thread: content, music, the start position, then the frames.
int demoThread(const Options& options) {
    DemoThreadObjects& o = objects();
    beginRun(*o.driver, RunStart{options.startPart, options.startTime});
    if (options.previewKeys()) {
        if (options.watch) o.watcher = std::make_unique<ContentWatcher>(options.contentDir);
        o.preview = std::make_unique<PreviewController>(*renderDevice(), *o.driver, *o.runtime, o.watcher.get());
        o.keyTarget.store(o.preview.get(), std::memory_order_release);
    }
    for (;;) {
        if (o.preview) o.preview->beforeFrame();
        if (auto code = o.driver->frame()) return *code;
    }
}

// Ctrl-C and SIGTERM end the demo the way Escape does (display and sound go
// with the process), with the exit code a shell gives for the signal. The
// handlers only set a flag; a watcher thread acts on it, whether the dialog,
// the loading screen or the demo is showing.
void endOnInterrupt() {
    static CaptureInterrupt interrupt;  // installed for the rest of the process
    std::thread([] {
        while (!CaptureInterrupt::received()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        exitProcess(CaptureInterrupt::exitCode());
    }).detach();
}

}  // namespace

int runInteractive(const Options& options, const ContentFiles* content, ShellPlatform& platform) {
    selectAudioOutput(AudioOutputKind::Automatic);
    setRampPlace(options.frameRamp ? RampPlace::Frame : RampPlace::Device);
    endOnInterrupt();

    ShellConfig config;
    config.mode = options.mode;
    config.windowed = options.windowed;
    config.detail = options.geometryDetail;
    config.backBuffer = backBufferRequest(options);
    if (options.previewKeys())
        config.otherKey = [](int key) {
            if (auto* preview = objects().keyTarget.load(std::memory_order_acquire)) preview->keyDown(key);
        };

    static Options running;  // read by the demo thread for the whole run
    running = options;
    Shell* shellPointer = nullptr;
    Shell shell(platform, config, [&shellPointer, content] {
        ShellWindow* window = shellPointer->mainWindow();
        DemoThreadObjects& o = objects();
        o.runtime = std::make_unique<DemoRuntime>([window](const char* title) { window->setTitle(title); }, content);
        o.driver = prepareRun(*o.runtime, RunStart{running.startPart, running.startTime});
        std::thread([] { exitProcess(demoThread(running)); }).detach();
    });
    shellPointer = &shell;
    return shell.run();
}

}  // namespace zemb
