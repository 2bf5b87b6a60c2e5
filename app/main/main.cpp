// zemb on Linux (SDL2 windows, OpenGL): the demo. Without options: the set-up
// dialog, then the demo full screen with music. --headless and --capture run
// it without a display.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/run/capture.h"
#include "app/driver/demo_driver.h"
#include "app/run/headless_run.h"
#include "app/run/interactive_run.h"
#include "app/run/options.h"
#include "app/run/picture_options.h"
#include "app/main/window_platform.h"
#include "content/content_dir.h"
#include "platform/debug/debug_output.h"
#include "platform/window/system.h"

namespace {

// The process ends at once, like ExitProcess: the demo and audio threads may
// still be running, so no static destructors may run under them.
[[noreturn]] void endProcess(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

// --content DIR: every file read and checked before a window opens or a frame
// is written. Null for the embedded content; ends the process with 2 on a problem.
const zemb::ContentFiles* loadContent(const std::string& dir) {
    if (dir.empty()) return nullptr;
    static zemb::ContentLoad load = zemb::loadContentDirectory(dir);
    if (load.ok()) return &load.files;
    for (const std::string& error : load.errors) std::fprintf(stderr, "%s\n", error.c_str());
    std::fprintf(stderr, "zemb: the content in %s has %zu problem%s; nothing was shown\n", dir.c_str(),
                 load.errors.size(), load.errors.size() == 1 ? "" : "s");
    endProcess(2);
}

}  // namespace

int main(int argc, char** argv) {
    const zemb::ParsedOptions parsed = zemb::parseOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "zemb: %s. See 'zemb --help'.\n", parsed.error.c_str());
        return 2;
    }
    const zemb::Options& options = parsed.options;
    if (options.help) {
        std::fputs(zemb::usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("zemb %s\n", ZEMB_VERSION);
        return 0;
    }
    if (options.trace) zemb::setDebugTrace(true);
    if (const std::string error = zemb::checkRendererOffers(options); !error.empty()) {
        std::fprintf(stderr, "zemb: %s\n", error.c_str());
        return 2;
    }
    zemb::setExitHandler([](int code) { endProcess(code); });
    const zemb::ContentFiles* content = loadContent(options.contentDir);

    if (options.capture) {
        zemb::CaptureRequest request{*options.capture, options.mode, options.geometryDetail, options.msaa};
        request.content = content;
        request.startTime = options.startTime;
        endProcess(zemb::runCapture(request));
    }
    if (options.headless) endProcess(zemb::runHeadless(options, content));
    if (zemb::win::windowsAreHeadless()) {
        const std::string reason = zemb::win::displayUnavailableReason();
        std::fprintf(stderr,
                     "zemb: no display found (DISPLAY is not set or cannot be opened%s%s).\n"
                     "Try 'zemb --headless', or 'zemb --capture out/zemb.mp4' to render a video.\n",
                     reason.empty() ? "" : ": ", reason.c_str());
        endProcess(1);
    }
    static zemb::WindowPlatform platform;
    endProcess(zemb::runInteractive(options, content, platform));
}
