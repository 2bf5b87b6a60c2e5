/*
 * Refuses the interactive run: with no display it suggests the headless and capture modes,
 * otherwise it reports the window layer as unavailable; both paths return 1.
 */
#include "app/interactive_run.h"

#include <cstdio>

#include "platform/d3d/gl/video_system.h"

namespace zemb {

int runInteractive(const Options&) {
    if (videoIsHeadless()) {
        std::fprintf(stderr,
                     "zemb: no display found (DISPLAY is not set or cannot be opened).\n"
                     "Try 'zemb --headless', or 'zemb --capture out/zemb.mp4' to render a video.\n");
        return 1;
    }
    std::fprintf(stderr, "zemb: the window layer is not available yet; use --headless or --capture\n");
    return 1;
}

}  // namespace zemb
