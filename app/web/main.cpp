// The browser build's entry point. index.html calls it once the user has
// clicked "click to start" (or at once with ?autoplay), with the URL options
// as arguments; it returns as soon as the frame loop is scheduled.
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/web/page_run.h"
#include "texture/texture_store.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<std::string> warnings;
    const zemb::WebOptions options = zemb::parseWebOptions(args, &warnings);
    for (const std::string& warning : warnings) std::printf("zemb: %s\n", warning.c_str());
    zemb::startPageRun(options);
    return 0;
}

// The end screen's "play again": 1 when the demo plays again, 0 when the page must load anew.
extern "C" EMSCRIPTEN_KEEPALIVE int zemb_play_again() { return zemb::playPageRunAgain() ? 1 : 0; }

// Test hook: the bytes of kept texture `k` (256 x 256 pixels, blue, green, red,
// alpha) as the page built them, or null for a number outside 0..9.
extern "C" EMSCRIPTEN_KEEPALIVE const unsigned char* zemb_texture_bytes(int k) {
    return k >= 0 && k < zemb::kTextureCount ? zemb::storeImage(k) : nullptr;
}
