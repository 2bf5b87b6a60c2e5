#include "app/web/edit_session.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "app/driver/demo_clock.h"
#include "app/preview/content_change.h"
#include "app/preview/preview.h"
#include "app/runtime/demo_runtime.h"
#include "app/shell/device_setup.h"
#include "app/shell/display_settings.h"
#include "content/score/score.h"
#include "music/ignored_commands.h"
#include "music/loader.h"
#include "music/memory_file.h"
#include "scene/scene_builder.h"
#include "scene/scene_record.h"
#include "texture/group_file.h"
#include "texture/image_slot.h"
#include "texture/texture_group.h"
#include "texture/texture_store.h"

namespace zemb::edit {

namespace {

constexpr std::size_t kListedIgnored = 20;
// The time a frame gives a texture rebuild, in milliseconds: with the frame's
// own drawing the page stays well within a tenth of a second per task.
constexpr double kRebuildSliceMs = 20;

// A texture change built a piece at a time between frames while the last good
// content plays on: the four groups (GroupRun pieces) into images of its own;
// then in one step those become the store's images, the device textures are
// made anew and the scene of the part on screen is rebuilt (meshes may read the
// images); then the other parts' scenes, one a step. The build copies the
// groups it starts from; a newer change replaces it.
class TextureRebuild {
public:
    static constexpr int kStageCount = kTextureGroupCount + 1;

    TextureRebuild(const ContentFiles& files, std::chrono::steady_clock::time_point seen)
        : groups_(files.groups), images_(new ImageSlot[kTextureCount]()), seen_(seen) {}

    // Runs the next piece; true once the new content is in place (`scenes`: the scenes to rebuild,
    // `onScreen`: the part on screen, whose scene is rebuilt with the swap).
    bool step(const ContentFiles& scenes, int onScreen) {
        if (group_ < kTextureGroupCount) {
            if (!run_) {
                current_ = groupOf(group_);
                run_ = std::make_unique<GroupRun>(current_);
            }
            if (!run_->step()) return false;
            if (!run_->error().empty() && error_.empty())
                error_ = "textures: group " + std::to_string(group_) + ": " + run_->error();
            run_.reset();
            stored_ = keepGroupImages(current_, stored_, images_.get());
            ++group_;
            return false;
        }
        if (scenesBuilt_ == 0) {
            // The swap: the new images and device textures, and the part on screen's scene at once
            // (its meshes may read the images), so that every frame shows matching content.
            TextureStore& store = textureStore();
            for (int k = 0; k < kTextureCount; ++k) {
                std::memcpy(store.images[k].pixels, images_[k].pixels, kImageBytes);
                if (store.handles[k]) store.handles[k]->Release();
                store.handles[k] = nullptr;
            }
            const int bits = displaySettings().bitsPerPixel > 0 ? displaySettings().bitsPerPixel : 32;
            uploadTextureStore(bits);
            onScreen_ = std::clamp(onScreen, 0, kPartCount - 1);
        }
        // Then the other parts' scenes, one a step.
        const int part = scenesBuilt_ == 0 ? onScreen_ : (scenesBuilt_ <= onScreen_ ? scenesBuilt_ - 1 : scenesBuilt_);
        ++scenesBuilt_;
        const std::vector<std::uint8_t>& bytes = scenes.scenes[static_cast<std::size_t>(part)];
        const std::string fault = buildScene(*sceneRecord(part), {bytes.data(), bytes.size()});
        if (!fault.empty() && error_.empty()) error_ = "scene " + std::to_string(part) + ": " + fault;
        return scenesBuilt_ == kPartCount;
    }
    // 1..kStageCount: the group under way, then the swap.
    int stage() const { return group_ + 1; }
    const std::string& error() const { return error_; }
    std::chrono::steady_clock::time_point seen() const { return seen_; }

private:
    // Group g's stream and keep list (spans into the copy of its bytes), as DemoContent takes them.
    TextureGroup groupOf(int g) const { return parseGroupFile(groups_[static_cast<std::size_t>(g)]).group; }

    std::array<std::vector<std::uint8_t>, kTextureGroupCount> groups_;
    std::unique_ptr<ImageSlot[]> images_;
    std::chrono::steady_clock::time_point seen_;
    int group_ = 0;
    int stored_ = 0;
    int scenesBuilt_ = 0;
    int onScreen_ = 0;
    TextureGroup current_{};  // the group under way
    std::unique_ptr<GroupRun> run_;
    std::string error_;
};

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
    std::unique_ptr<TextureRebuild> rebuild;  // the texture change under way, if any
    std::vector<ContentChange> held;          // scene changes waiting for it (meshes may read the new images)
    double longestSliceMs = 0;                // the most a frame gave the texture builds since the last completed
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
// A texture group change (already in `files`) starts a rebuild a piece at a time
// over the next frames, replacing one under way: the newest edit wins.
void accept(ContentItem item, int index, std::vector<std::uint8_t> bytes) {
    Session& s = session();
    if (!s.runStarted) return;  // `files` already holds it and the build starts from there
    const auto now = std::chrono::steady_clock::now();
    if (item == ContentItem::TextureGroup) {
        s.rebuild = std::make_unique<TextureRebuild>(s.files, now);
        return;
    }
    ContentChange change;
    change.item = item;
    change.index = index;
    change.bytes = std::move(bytes);
    change.seen = now;
    if (item == ContentItem::Scene && s.rebuild) s.held.push_back(std::move(change));
    else s.queue.push(std::move(change));
}

// Before a frame: the texture rebuild under way runs for this frame's share of
// time; once complete it counts as an applied change, and the scene changes
// held for it go to the preview.
void stepRebuild() {
    Session& s = session();
    if (!s.rebuild) return;
    using Ms = std::chrono::duration<double, std::milli>;
    const auto start = std::chrono::steady_clock::now();
    bool done = false;
    while (!done && Ms(std::chrono::steady_clock::now() - start).count() < kRebuildSliceMs)
        done = s.rebuild->step(s.files, timeline().partIndex.load());
    s.longestSliceMs = std::max(s.longestSliceMs, Ms(std::chrono::steady_clock::now() - start).count());
    if (!done) return;
    const double ms = Ms(std::chrono::steady_clock::now() - s.rebuild->seen()).count();
    ++s.applied;
    s.appliedMs = ms;
    s.lastError = s.rebuild->error();
    // The readout: how long the build took in all, and the most it took of one frame.
    if (s.lastError.empty())
        std::fprintf(stderr, "zemb: textures reloaded in %.0f ms, at most %.0f ms in a frame\n", ms, s.longestSliceMs);
    else
        std::fprintf(stderr, "zemb: reload: %s\n", s.lastError.c_str());
    s.longestSliceMs = 0;
    s.rebuild.reset();
    for (ContentChange& change : std::exchange(s.held, {})) s.queue.push(std::move(change));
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
    hooks.beforeFrame = [] {
        stepRebuild();
        session().preview->beforeFrame();
    };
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
    out.building = s.rebuild ? s.rebuild->stage() : 0;
    out.buildStages = TextureRebuild::kStageCount;
    if (!s.preview) return out;
    out.units = s.preview->partTime();
    out.paused = s.preview->paused();
    out.loop = s.driver->loopPart();
    out.gamma = s.driver->gammaEnabled();
    out.status = s.preview->statusShown();
    return out;
}

}  // namespace zemb::edit
