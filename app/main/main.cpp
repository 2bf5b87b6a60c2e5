// zemb on Linux (SDL2 windows, OpenGL): the demo. Without options: the set-up
// dialog, then the demo full screen with music. --headless and --capture run
// it without a display.
#include <cstdio>
#include <string>

#include "app/main/window_platform.h"
#include "app/run/headless_run.h"
#include "app/run/interactive_run.h"
#include "app/run/program.h"
#include "platform/window/system.h"

namespace {

int runOnDisplay(const zemb::Options& options, const zemb::ContentFiles* content) {
    if (zemb::win::windowsAreHeadless()) {
        const std::string reason = zemb::win::displayUnavailableReason();
        std::fprintf(stderr,
                     "zemb: no display found (DISPLAY is not set or cannot be opened%s%s).\n"
                     "Try 'zemb --headless', or 'zemb --capture out/zemb.mp4' to render a video.\n",
                     reason.empty() ? "" : ": ", reason.c_str());
        return 1;
    }
    static zemb::WindowPlatform platform;
    return zemb::runInteractive(options, content, platform);
}

}  // namespace

int main(int argc, char** argv) {
    zemb::runProgram(argc, argv, {.interactive = runOnDisplay, .headless = zemb::runHeadless, .beforeEnd = {}});
}
