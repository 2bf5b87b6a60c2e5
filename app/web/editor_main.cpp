// The editor page's program (edit.html): the demo as the player page runs
// it, made an editing run, with the functions the page calls to hand it
// edited sources, a dropped module and the transport's buttons.
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/web/edit_session.h"
#include "app/web/page_run.h"
#include "app/web/released_content.h"
#include "content/asm/echo_text.h"
#include "content/asm/reference.h"

namespace {

// Text handed back to the page stays valid until the next call that returns text.
const char* handBack(std::string text) {
    static std::string held;
    held = std::move(text);
    return held.c_str();
}

}  // namespace

int main(int argc, char** argv) {
    zemb::startPageRun(zemb::webOptionsOf(argc, argv), zemb::edit::sessionHooks());
    return 0;
}

// An edited source: `item` 0 a texture group (0..3), 1 a scene (part 0..5); `text`
// is UTF-8. Returns "" when it stands (it is swapped in at the next frame), else
// one "LINE<tab>REASON" line per problem.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zemb_edit_source(int item, int index, const char* text) {
    if (!text) return handBack("1\tno text");
    const auto kind = item == 1 ? zemb::ContentItem::Scene : zemb::ContentItem::TextureGroup;
    std::string out;
    for (const zemb::SourceProblem& p : zemb::edit::editSource(kind, index, text))
        out += std::to_string(p.line) + "\t" + zemb::contentasm::escapeControls(p.reason) + "\n";  // one line each
    return handBack(out);
}

// A dropped module of `size` bytes. Returns "ok<tab>N" and N' lines of ignored
// effects (N in all), or "error<tab>REASON".
extern "C" EMSCRIPTEN_KEEPALIVE const char* zemb_edit_music(const unsigned char* data, int size) {
    if (!data || size <= 0) return handBack("error\tan empty file");
    std::vector<std::string> ignored;
    std::size_t count = 0;
    const std::string error = zemb::edit::editMusic({data, data + size}, ignored, count);
    if (!error.empty()) return handBack("error\t" + error);
    std::string out = "ok\t" + std::to_string(count) + "\n";
    for (const std::string& line : ignored) out += line + "\n";
    return handBack(out);
}

// The transport: a preview key (its key code), and a jump to part 0..5 at `units` clock units.
extern "C" EMSCRIPTEN_KEEPALIVE void zemb_edit_key(int key) { zemb::edit::pressKey(key); }
extern "C" EMSCRIPTEN_KEEPALIVE void zemb_edit_seek(int part, double units) {
    zemb::edit::seek(part, static_cast<float>(units));
}

// The run's state: playing, part, clock units, paused, loop, gamma, changes
// applied, the last one's milliseconds from check to swap, status overlay on,
// the stage of a texture build under way (0: none) and its stages; then the
// last change's error (or "") after a tab.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zemb_edit_state() {
    const zemb::edit::SessionState s = zemb::edit::state();
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, "%d %d %.4f %d %d %d %d %.1f %d %d %d\t", s.playing ? 1 : 0, s.part,
                  static_cast<double>(s.units), s.paused ? 1 : 0, s.loop ? 1 : 0, s.gamma ? 1 : 0, s.applied,
                  s.appliedMs, s.status ? 1 : 0, s.building, s.buildStages);
    return handBack(numbers + s.lastError);
}

// Every operator class with its parameters, as JSON (what `zembtool content reference` shows).
extern "C" EMSCRIPTEN_KEEPALIVE const char* zemb_edit_reference() {
    return handBack(zemb::contentasm::operatorReferenceJson());
}

// The music tab's score (UTF-8): composed into the module, which plays on at the
// same position. Returns "" when it plays, else "LINE<tab>REASON" (the first problem).
extern "C" EMSCRIPTEN_KEEPALIVE const char* zemb_edit_score(const char* text) {
    if (!text) return handBack("1\tno text");
    std::string out;
    for (const zemb::SourceProblem& p : zemb::edit::editScore(text))
        out += std::to_string(p.line) + "\t" + zemb::contentasm::escapeControls(p.reason) + "\n";
    return handBack(out);
}

// The content as edited, packed as a released page's content.zemb: the bytes
// stay valid until the next call; zemb_edit_content_size() gives their length.
namespace {
std::vector<unsigned char>& packedContent() {
    static std::vector<unsigned char> bytes;
    return bytes;
}
}  // namespace
extern "C" EMSCRIPTEN_KEEPALIVE const unsigned char* zemb_edit_content() {
    packedContent() = zemb::packPageContent(zemb::edit::editedContent());
    return packedContent().data();
}
extern "C" EMSCRIPTEN_KEEPALIVE int zemb_edit_content_size() { return static_cast<int>(packedContent().size()); }
