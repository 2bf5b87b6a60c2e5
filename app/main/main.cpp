// zemb: the demo. Until the window and device layers land, this runs the demo
// driver headless on the virtual clock with stand-ins for content and music.
#include <cstdio>
#include <cstring>

#include "app/demo_driver.h"
#include "platform/clock/clock.h"
#include "platform/d3d/trace_device.h"

namespace {

void printUsage(std::FILE* out) {
    std::fputs(
        "usage: zemb [--headless] [--help] [--version]\n\n"
        "Plays the zemb demo: six procedural 3D scenes with music, twice.\n\n"
        "  --headless   no window; run the frame loop offscreen\n"
        "  --help       this text\n"
        "  --version    the version\n",
        out);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help")) {
            printUsage(stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--version")) {
            std::printf("zemb %s\n", ZEMB_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--headless") != 0) {
            std::fprintf(stderr, "zemb: unknown option '%s'\n", argv[i]);
            printUsage(stderr);
            return 2;
        }
    }

    std::puts("zemb: headless stand-in run (no window or renderer yet): the demo driver plays its timeline "
              "on a virtual clock.");
    zemb::useVirtualClock(0);
    zemb::TraceDevice device;
    zemb::DemoServices services;
    services.setTitle = [](void*, const char* text) {
        static int lastPart = -1;
        const int part = zemb::timeline().partIndex.load();
        if (part != lastPart) std::printf("%s\n", text);
        lastPart = part;
    };
    zemb::DemoDriver driver(device, services);
    driver.start();
    for (;;) {
        if (auto code = driver.frame()) {
            std::printf("zemb: sequence finished (exit code %d)\n", *code);
            return *code == 1 ? 0 : *code;
        }
        device.clearCalls();
        zemb::advanceVirtualClock(17);
    }
}
