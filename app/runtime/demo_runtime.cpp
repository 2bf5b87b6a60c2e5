/*
 * Gives the demo driver its callbacks through services(), as static functions that turn the
 * context pointer back into this runtime. Content is built a step at a time by a ContentBuild,
 * from the runtime's own copy of the files or from the embedded streams, and on completion becomes
 * a DemoContent that render draws. The music player reads the module bytes from that same copy or
 * from the embedded module, so the stored bytes must outlive the player. applyChange swaps one
 * item's bytes in the copy and rebuilds what reads them. The driver must call createMusic before
 * startMusic, which does nothing without a player.
 */
#include "app/runtime/demo_runtime.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "app/shell/display_settings.h"
#include "content/content_build.h"
#include "content/content_dir.h"
#include "content/demo_content.h"
#include "content/embedded.h"
#include "mesh/geometry_detail.h"
#include "music/output.h"
#include "music/player.h"
#include "platform/audio/audio_device.h"

namespace zemb {

DemoRuntime::DemoRuntime(TitleSink title, const ContentFiles* files) : title_(std::move(title)) {
    // The runtime keeps its own copy, which reloads then change; a null pointer leaves files_
    // empty, and that selects the embedded content everywhere below.
    if (files) files_ = std::make_unique<ContentFiles>(*files);
}

DemoRuntime::~DemoRuntime() = default;

DemoServices DemoRuntime::services() {
    DemoServices s;
    s.context = this;
    s.buildContent = &DemoRuntime::buildContent;
    s.createMusic = &DemoRuntime::createMusic;
    s.startMusic = &DemoRuntime::startMusic;
    s.render = &DemoRuntime::render;
    s.setTitle = &DemoRuntime::setTitle;
    s.overlay = &DemoRuntime::drawOverlay;
    return s;
}

int DemoRuntime::bitsPerPixel() const {
    // A zero or negative setting, such as one never filled in by a chosen mode, falls back to 32
    // bits.
    return displaySettings().bitsPerPixel > 0 ? displaySettings().bitsPerPixel : 32;
}

bool DemoRuntime::buildContentStep() {
    // Once the content exists, every later call returns true at once without building anything.
    if (content_) return true;
    if (!build_) {
        // The mesh operators read the detail while building and rebuilding: set once, here.
        setLowGeometryDetail(lowDetail_ ? 1 : 0);
        const ContentStreams streams = files_ ? files_->streams() : embeddedContentStreams();
        build_ = std::make_unique<ContentBuild>(streams, bitsPerPixel());
        // The embedded music is a score: its module is composed here, under
        // the loading screen, so that the music starts without a pause.
        if (!files_) moduleBytes();
    }
    // Each call advances the build by one step; a loading screen can interleave these calls with
    // drawing.
    build_->step();
    if (!build_->done()) return false;
    content_ = std::make_unique<DemoContent>(*build_);
    // The finished build is released, so contentStepsDone answers from content_ from then on.
    build_.reset();
    return true;
}

int DemoRuntime::contentStepsDone() const {
    if (content_) return ContentBuild::kStepCount;
    // Before the first step neither pointer is set, so the count is 0.
    return build_ ? build_->stepsDone() : 0;
}

int DemoRuntime::contentStepCount() { return ContentBuild::kStepCount; }

void DemoRuntime::buildContent(void* self) {
    auto* runtime = static_cast<DemoRuntime*>(self);
    // Runs only the steps still left, so steps already taken through buildContentStep are not
    // repeated.
    while (!runtime->buildContentStep()) {
    }
}

void DemoRuntime::createMusic(void* self) {
    auto* runtime = static_cast<DemoRuntime*>(self);
    auto& music = runtime->music_;
    if (const ContentFiles* files = runtime->files_.get()) {
        // The player points into files_->module, so those bytes must stay unchanged while the
        // player lives.
        music = std::make_unique<ModulePlayer>(files->module.data(), static_cast<std::uint32_t>(files->module.size()));
    } else {
        const EmbeddedBytes module = moduleBytes();
        music = std::make_unique<ModulePlayer>(module.data, static_cast<std::uint32_t>(module.size));
    }
    // Without a sound device the output falls back to the silent one and the
    // demo plays on (its clock does not need the sound): say so once.
    const bool silent = !music->outputOpened() || (selectedAudioOutput() == AudioOutputKind::Automatic &&
                                                   std::strcmp(openedAudioBackend(), "null") == 0);
    // A module that failed to load prints nothing here.
    if (music->song() && silent) std::fprintf(stderr, "zemb: no sound device: playing silently\n");
}

void DemoRuntime::startMusic(void* self) {
    auto* runtime = static_cast<DemoRuntime*>(self);
    if (!runtime->music_) return;
    // With the default start of 0, for part 1 at 0 s, the plain start is used.
    if (runtime->musicStart_ > 0) runtime->music_->startAt(runtime->musicStart_);
    else runtime->music_->start();
}

void DemoRuntime::render(void* self, int part, float sceneTime, int camera) {
    // Until the content is built, frames draw nothing.
    if (auto& content = static_cast<DemoRuntime*>(self)->content_) content->render(part, sceneTime, camera);
}

void DemoRuntime::setTitle(void* self, const char* text) {
    if (auto& title = static_cast<DemoRuntime*>(self)->title_) title(text);
}

void DemoRuntime::drawOverlay(void* self) {
    if (auto& overlay = static_cast<DemoRuntime*>(self)->overlay_) overlay();
}

// Destroying the player is what stops the music.
void DemoRuntime::stopMusic() { music_.reset(); }

void DemoRuntime::playMusicFrom(double seconds) {
    if (music_) music_->startAt(seconds);
}

void DemoRuntime::pauseMusic() {
    if (music_) music_->pause();
}

double DemoRuntime::musicSecondsPlayed() const {
    // Played frames divided by kOutputRate: a count of twice kOutputRate gives 2.0 seconds.
    return static_cast<double>(playbackStatus().framesPlayed) / kOutputRate;
}

std::string DemoRuntime::applyChange(ContentItem item, int index, std::vector<std::uint8_t> bytes, double musicSeconds) {
    // Needs content given at construction and a finished build.
    if (!files_ || !content_) return "no content to change";
    ContentFiles& files = *files_;
    if (item == ContentItem::Music) {  // the module: the player goes first, its bytes must outlive it
        // The old player points into files.module, so it is destroyed before those bytes are
        // replaced.
        music_.reset();
        files.module = std::move(bytes);
        music_ = std::make_unique<ModulePlayer>(files.module.data(), static_cast<std::uint32_t>(files.module.size()));
        // On a load failure the new bytes are kept and the unloaded player stays in music_.
        if (!music_->song()) return "the module did not load: " + music_->loadError();
        music_->startAt(musicSeconds);
        return {};
    }
    if (item == ContentItem::Scene) {
        if (index < 0 || index >= kPartCount) return "no such part";
        std::vector<std::uint8_t> old = std::exchange(files.scenes[index], std::move(bytes));
        // The rebuild reads from the stored bytes in files_, not from the moved-in vector.
        return content_->rebuildScene(index, {files.scenes[index].data(), files.scenes[index].size()});
    }
    if (index < 0 || index >= kTextureGroupCount) return "no such texture group";
    std::vector<std::uint8_t> old = std::exchange(files.groups[index], std::move(bytes));
    // When the texture total is too large, the old group is put back, so the stored files still
    // match the built content.
    if (auto error = checkKeptImageTotal(files, "the content"); !error.empty()) {
        files.groups[index] = std::move(old);
        return error;
    }
    // A texture group change rebuilds all content from every stream.
    return content_->rebuildAll(files.streams(), bitsPerPixel());
}

std::string DemoRuntime::contentError() const { return content_ ? content_->buildError() : std::string(); }

}  // namespace zemb
