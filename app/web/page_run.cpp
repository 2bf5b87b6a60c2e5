#include "app/web/page_run.h"

#include <emscripten.h>

#include <memory>

#include "app/driver/demo_driver.h"
#include "app/runtime/demo_runtime.h"
#include "app/runtime/run_start.h"
#include "app/shell/shell.h"
#include "app/shell/window_procedure.h"
#include "app/web/page_platform.h"
#include "platform/clock/clock.h"
#include "platform/web/page.h"

namespace zemb {

namespace {

// The time a frame gives the content build while loading, in milliseconds.
constexpr double kBuildSliceMs = 25;

enum class Phase { StartingUp, Loading, Playing, Ended };

struct PageRun {
    WebOptions options;
    PageRunHooks hooks;
    PagePlatform platform;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<DemoRuntime> runtime;
    std::unique_ptr<DemoDriver> driver;
    Phase phase = Phase::StartingUp;
};

PageRun& run() {
    static PageRun r;
    return r;
}

// ?part=N: the run starts at part N's start, with part N's music.
RunStart startPosition() { return RunStart{run().options.part, 0}; }

void end(int exitCode) {
    PageRun& r = run();
    if (r.phase == Phase::Ended) return;
    r.phase = Phase::Ended;
    if (r.runtime) r.runtime->stopMusic();
    page::showEndScreen(exitCode);
}

// The process would end here; the page shows its end screen and keeps running.
[[noreturn]] void onExit(int exitCode) {
    end(exitCode);
    emscripten_exit_with_live_runtime();
}

// The shell's "start the demo thread": here the loop takes over.
void startDemo() {
    PageRun& r = run();
    const auto title = [](const char* text) { page::setTitle(text); };
    r.runtime = r.hooks.makeRuntime ? r.hooks.makeRuntime(title) : std::make_unique<DemoRuntime>(title);
    r.driver = prepareRun(*r.runtime, startPosition());
    r.phase = Phase::Loading;
}

// A key that the main window procedure leaves alone goes to the editor's hook.
void offerOtherKey(const WindowMessage& message) {
    PageRun& r = run();
    if (!r.hooks.otherKey || message.kind != WindowMessage::Kind::KeyDown) return;
    const bool loadingDone = timeline().loadingDone.load(std::memory_order_acquire) != 0;
    if (mainWindowAction(message, loadingDone) == MainWindowAction::Default) r.hooks.otherKey(message.key);
}

// The main window procedure for every queued event; after the end they are
// dropped, so that a key pressed on the end screen does not reach the next run.
void dispatchMessages() {
    PageRun& r = run();
    WindowMessage message;
    while (r.shell->mainWindow()->peekMessage(message)) {
        if (r.phase == Phase::Ended) continue;
        offerOtherKey(message);
        r.shell->dispatch(message);
    }
}

// Runs build steps (each a short piece of work) until the content is built or
// this frame's share of time is spent, so that the page keeps answering while
// heavy content builds; true once the content is built.
bool buildForAWhile(DemoRuntime& runtime) {
    const double start = emscripten_get_now();
    while (!runtime.buildContentStep())
        if (emscripten_get_now() - start >= kBuildSliceMs) return false;
    return true;
}

void tick() {
    PageRun& r = run();
    setVirtualClockMs(page::clockMs());
    dispatchMessages();
    switch (r.phase) {
        case Phase::Loading:
            if (!buildForAWhile(*r.runtime)) {
                r.shell->paintLoadingScreen();
                break;
            }
            beginRun(*r.driver, startPosition());  // content is built: music player, loadingDone, music start
            r.phase = Phase::Playing;
            if (r.hooks.playing) r.hooks.playing(*r.driver, *r.runtime);
            break;
        case Phase::Playing:
            if (r.hooks.beforeFrame) r.hooks.beforeFrame();
            if (auto code = r.driver->frame()) end(*code);
            break;
        case Phase::StartingUp:
        case Phase::Ended: break;
    }
}

}  // namespace

void startPageRun(const WebOptions& options, PageRunHooks hooks) {
    PageRun& r = run();
    r.options = options;
    r.hooks = hooks;
    useVirtualClock(0);
    setVirtualClockMs(page::clockMs());
    setExitHandler(&onExit);
    page::listenForInput(r.hooks.keyTarget);
    ShellConfig config;
    config.mode = ModeOption{options.width, options.height, 32};
    config.windowed = true;  // the canvas, at the chosen size
    // ?size is the render size too: the frames are drawn at the canvas's size, 1:1.
    config.backBuffer.width = static_cast<UINT>(options.width);
    config.backBuffer.height = static_cast<UINT>(options.height);
    r.shell = std::make_unique<Shell>(r.platform, config, [] { startDemo(); });
    r.shell->startUp();
    emscripten_set_main_loop(&tick, 0, false);
}

bool playPageRunAgain() {
    PageRun& r = run();
    if (r.phase != Phase::Ended || !r.runtime || r.runtime->contentStepsDone() < DemoRuntime::contentStepCount())
        return false;
    resetTimeline();
    r.driver = prepareRun(*r.runtime, startPosition());
    page::hideScreens();
    setVirtualClockMs(page::clockMs());
    beginRun(*r.driver, startPosition());  // the content is there already: music player, loadingDone, music start
    r.phase = Phase::Playing;
    if (r.hooks.playing) r.hooks.playing(*r.driver, *r.runtime);
    return true;
}

}  // namespace zemb
