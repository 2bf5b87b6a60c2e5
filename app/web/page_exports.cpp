// The functions both pages call into the program: the end screen's button
// and the tests' look at the built textures.
#include <emscripten.h>

#include <string>

#include "app/web/page_run.h"
#include "app/web/released_content.h"
#include "texture/texture_store.h"

// The end screen's "play again": 1 when the demo plays again, 0 when the page must load anew.
extern "C" EMSCRIPTEN_KEEPALIVE int zemb_play_again() { return zemb::playPageRunAgain() ? 1 : 0; }

// Test hook: the bytes of kept texture `k` (256 x 256 pixels, blue, green, red,
// alpha) as the page built them, or null for a number outside 0..9.
extern "C" EMSCRIPTEN_KEEPALIVE const unsigned char* zemb_texture_bytes(int k) {
    return k >= 0 && k < zemb::kTextureCount ? zemb::storeImage(k) : nullptr;
}

// A released page's content (content.zemb beside it), handed over before the run
// starts: "" when the run will play it, else why it is refused (the run then
// must not start). Text valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zemb_page_content(const unsigned char* data, int size) {
    static std::string error;
    error = data && size > 0 ? zemb::takeReleasedContent({data, static_cast<std::size_t>(size)})
                             : std::string("no content");
    return error.c_str();
}
