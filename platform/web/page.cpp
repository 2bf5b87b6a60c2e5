#include "platform/web/page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <deque>

namespace zemb::page {

namespace {

std::deque<Event>& queue() {
    static std::deque<Event> events;
    return events;
}

// Keys we act on are kept from the page (space would scroll it).
EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void*) {
    if (e->repeat) return EM_TRUE;
    Event event;
    event.kind = Event::Kind::KeyDown;
    event.key = static_cast<int>(e->keyCode);
    queue().push_back(event);
    return event.key == 27 || event.key == 32 ? EM_TRUE : EM_FALSE;
}

EM_BOOL onMouse(int, const EmscriptenMouseEvent* e, void*) {
    if (e->button != 0) return EM_FALSE;
    Event event;
    event.kind = Event::Kind::MouseDown;
    event.x = static_cast<int>(e->targetX);
    event.y = static_cast<int>(e->targetY);
    queue().push_back(event);
    return EM_FALSE;
}

}  // namespace

// A page that names its own demo (Module.zembTitle: a released page) keeps that
// name before the part and the time.
EM_JS(void, zembSetTitle, (const char* text), {
    var t = UTF8ToString(text);
    if (Module.zembTitle) {
        var at = t.indexOf(' [');
        t = Module.zembTitle + (at >= 0 ? t.slice(at) : '');
    }
    document.title = t;
});

void setTitle(const char* text) { zembSetTitle(text); }

// The audio context's output timestamp gives its clock at a performance time,
// so readings between two audio callbacks still move smoothly.
EM_JS(double, zembClockMs, (), {
    var c = Module.zembClock || (Module.zembClock = {offset: 0, audio: false, last: 0});
    var ctx = Module.zembAudioContext;
    var perf = performance.now();
    var audio = !!(ctx && ctx.state === 'running' && Module.zembAudioPlaying);
    var source = perf;
    if (audio) {
        var stamp = ctx.getOutputTimestamp ? ctx.getOutputTimestamp() : null;
        source = stamp && stamp.contextTime > 0 ? stamp.contextTime * 1000 + (perf - stamp.performanceTime)
                                                : ctx.currentTime * 1000;
    }
    if (audio !== c.audio) {
        c.offset = c.last - source;
        c.audio = audio;
    }
    var t = source + c.offset;
    if (t < c.last) t = c.last;
    c.last = t;
    return t;
});

double clockMs() { return zembClockMs(); }

void setCanvasSize(int width, int height) { emscripten_set_canvas_element_size("#canvas", width, height); }

void listenForInput(const char* keyTarget) {
    emscripten_set_keydown_callback(keyTarget ? keyTarget : EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, &onKey);
    emscripten_set_mousedown_callback("#canvas", nullptr, EM_TRUE, &onMouse);
}

bool nextEvent(Event& event) {
    if (queue().empty()) return false;
    event = queue().front();
    queue().pop_front();
    return true;
}

EM_JS(void, zembShowEnd, (int code), {
    if (Module.zembShowEnd) Module.zembShowEnd(code);
});
EM_JS(void, zembHideScreens, (), {
    if (Module.zembHideScreens) Module.zembHideScreens();
});

void showEndScreen(int exitCode) { zembShowEnd(exitCode); }
void hideScreens() { zembHideScreens(); }

}  // namespace zemb::page
