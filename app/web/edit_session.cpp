#include "app/web/edit_session.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/driver/demo_clock.h"
#include "app/preview/content_change.h"
#include "app/preview/preview.h"
#include "app/runtime/demo_runtime.h"
#include "app/shell/device_setup.h"
#include "content/score/score.h"
#include "music/ignored_commands.h"
#include "music/loader.h"
#include "music/memory_file.h"

namespace zemb::edit {

namespace {

constexpr std::size_t kListedIgnored = 20;

// Changes that stand, waiting for the preview's next frame.
class EditQueue final : public ContentChangeSource {
public:
    void push(ContentChange change) { ready_.push_back(std::move(change)); }
    std::vector<ContentChange> take() override { return std::exchange(ready_, {}); }

private:
    std::vector<ContentChange> ready_;
};

struct Session {
    ContentFiles files = embeddedContentFiles();  // the content as edited: what a build starts from
    EditQueue queue;
    bool runStarted = false;  // the run has taken `files`: later edits go through the queue
    std::unique_ptr<PreviewController> preview;
    DemoDriver* driver = nullptr;
    int applied = 0;
    double appliedMs = 0;
    std::string lastError;
};

Session& session() {
    static Session s;
    return s;
}

// Before the run starts, an edit changes what it builds; afterwards it is queued for the
// preview (which takes the queue once the content is built).
void accept(ContentItem item, int index, std::vector<std::uint8_t> bytes) {
    Session& s = session();
    if (!s.runStarted) return;  // `files` already holds it and the build starts from there
    ContentChange change;
    change.item = item;
    change.index = index;
    change.bytes = std::move(bytes);
    change.seen = std::chrono::steady_clock::now();
    s.queue.push(std::move(change));
}

void startPreview(DemoDriver& driver, DemoRuntime& runtime) {
    Session& s = session();
    s.driver = &driver;
    s.preview = std::make_unique<PreviewController>(*renderDevice(), driver, runtime, &s.queue);
    s.preview->setReloadListener([](const ContentChange&, const std::string& error, double ms) {
        ++session().applied;
        session().appliedMs = ms;
        session().lastError = error;
    });
    driver.setLoopPart(true);  // the part being edited plays on
}

}  // namespace

PageRunHooks sessionHooks() {
    session().runStarted = true;
    PageRunHooks hooks;
    hooks.makeRuntime = [](DemoRuntime::TitleSink title) {
        return std::make_unique<DemoRuntime>(std::move(title), &session().files);  // copies the files
    };
    hooks.keyTarget = "#canvas";
    hooks.playing = &startPreview;
    hooks.beforeFrame = [] { session().preview->beforeFrame(); };
    hooks.otherKey = &pressKey;
    return hooks;
}

std::vector<SourceProblem> editSource(ContentItem item, int index, const std::string& text) {
    Session& s = session();
    const bool scene = item == ContentItem::Scene;
    if (item == ContentItem::Music || index < 0 || index >= (scene ? kPartCount : kTextureGroupCount))
        return {{1, "no such source"}};
    SourceCheck check =
        checkSource(text, scene ? contentasm::StreamKind::Scene : contentasm::StreamKind::TextureGroup);
    if (!check.ok()) return check.problems;
    std::vector<std::uint8_t>& slot = scene ? s.files.scenes[index] : s.files.groups[index];
    std::vector<std::uint8_t> old = std::exchange(slot, check.result.bytes);
    if (!scene) {
        // The four groups share the texture store: a group may keep only what the others leave room for.
        if (std::string error = checkKeptImageTotal(s.files, "textures"); !error.empty()) {
            slot = std::move(old);
            return {{check.result.lineAt(check.result.keepListOffset),
                     "the four groups would keep more images than the demo has room for (10)"}};
        }
    }
    accept(item, index, std::move(check.result.bytes));
    return {};
}

std::string editMusic(std::vector<std::uint8_t> bytes, std::vector<std::string>& ignored, std::size_t& ignoredCount) {
    if (bytes.empty() || bytes.size() > 0x7FFFFFFF) return "not a module the player can load";
    setModuleSource(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    installMemoryFileCallbacks();
    std::string reason;
    Song* song = loadSong(nullptr, reason);
    if (!song) return reason.empty() ? "not a module the player can load" : reason;
    const IgnoredCommands found = findIgnoredCommands(*song, kListedIgnored);
    freeSong(song);
    ignoredCount = found.count;
    for (const IgnoredCommand& c : found.listed)
        ignored.push_back("order " + std::to_string(c.order) + ", pattern " + std::to_string(c.pattern) + ", row " +
                          std::to_string(c.row) + ", channel " + std::to_string(c.channel) + ": " + c.effect);
    session().files.module = bytes;
    accept(ContentItem::Music, 0, std::move(bytes));
    return {};
}

std::vector<SourceProblem> editScore(const std::string& text) {
    xmgen::ComposedXm composed = xmgen::composeXm(text);
    if (!composed.error.empty()) return {{std::max(composed.line, 1), composed.error}};
    std::vector<std::string> ignored;
    std::size_t count = 0;
    if (std::string error = editMusic(std::move(composed.bytes), ignored, count); !error.empty())
        return {{1, "the composed module does not load: " + error}};
    return {};
}

const ContentFiles& editedContent() { return session().files; }

void pressKey(int key) {
    if (session().preview) session().preview->keyDown(key);
}

void seek(int part, float units) {
    if (session().preview) session().preview->requestSeek(part, units);
}

SessionState state() {
    const Session& s = session();
    SessionState out;
    out.playing = s.preview != nullptr;
    out.part = timeline().partIndex.load();
    out.applied = s.applied;
    out.appliedMs = s.appliedMs;
    out.lastError = s.lastError;
    if (!s.preview) return out;
    out.units = s.preview->partTime();
    out.paused = s.preview->paused();
    out.loop = s.driver->loopPart();
    out.gamma = s.driver->gammaEnabled();
    out.status = s.preview->statusShown();
    return out;
}

}  // namespace zemb::edit
