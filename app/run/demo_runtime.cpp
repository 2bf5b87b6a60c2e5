/*
 * Owns the content build, the built content, the music player and the title callback, and exposes
 * them to the driver as plain function pointers that take this object as context. The content is
 * built in steps: buildContentStep creates the build on its first call and runs one step per call.
 * Once the build is done, it is turned into DemoContent and dropped.
 */
#include "app/run/demo_runtime.h"

#include <cstdio>
#include <cstring>

#include "app/shell/display_settings.h"
#include "content/content_build.h"
#include "content/demo_content.h"
#include "content/embedded.h"
#include "music/player.h"
#include "platform/audio/audio_device.h"

namespace zemb {

DemoRuntime::DemoRuntime(TitleSink title) : title_(std::move(title)) {}

DemoRuntime::~DemoRuntime() = default;

DemoServices DemoRuntime::services() {
    // Each function gets this pointer back as self, so the runtime must outlive whatever calls
    // these services.
    DemoServices s;
    s.context = this;
    s.buildContent = &DemoRuntime::buildContent;
    s.createMusic = &DemoRuntime::createMusic;
    s.startMusic = &DemoRuntime::startMusic;
    s.render = &DemoRuntime::render;
    s.setTitle = &DemoRuntime::setTitle;
    return s;
}

bool DemoRuntime::buildContentStep() {
    if (content_) return true;
    if (!build_) {
        // A bit depth of zero or less in the display settings builds for 32 bits per pixel.
        const int bpp = displaySettings().bitsPerPixel > 0 ? displaySettings().bitsPerPixel : 32;
        build_ = std::make_unique<ContentBuild>(embeddedContentStreams(), bpp);
    }
    build_->step();
    if (!build_->done()) return false;
    // From here on, content_ alone answers contentStepsDone and contentError.
    content_ = std::make_unique<DemoContent>(*build_);
    build_.reset();
    return true;
}

int DemoRuntime::contentStepsDone() const {
    // Once the content is built, the count reads full even though the build object is gone.
    if (content_) return ContentBuild::kStepCount;
    return build_ ? build_->stepsDone() : 0;
}

int DemoRuntime::contentStepCount() { return ContentBuild::kStepCount; }

void DemoRuntime::buildContent(void* self) {
    auto* runtime = static_cast<DemoRuntime*>(self);
    // Runs the remaining steps; returns at once if the content is already built.
    while (!runtime->buildContentStep()) {
    }
}

void DemoRuntime::createMusic(void* self) {
    auto& music = static_cast<DemoRuntime*>(self)->music_;
    music = std::make_unique<ModulePlayer>(embeddedModule, embeddedModuleLength);
    // Without a sound device the output falls back to the silent one and the
    // demo plays on (its clock does not need the sound): say so once.
    const bool silent = !music->outputOpened() || (selectedAudioOutput() == AudioOutputKind::Automatic &&
                                                   std::strcmp(openedAudioBackend(), "null") == 0);
    // Counted as silent when the output did not open, or when automatic selection ended on the
    // null backend; the message is printed only when a song loaded.
    if (music->song() && silent) std::fprintf(stderr, "zemb: no sound device: playing silently\n");
}

void DemoRuntime::startMusic(void* self) {
    // This and the next two callbacks do nothing until their object exists.
    if (auto& music = static_cast<DemoRuntime*>(self)->music_) music->start();
}

void DemoRuntime::render(void* self, int part, float sceneTime, int camera) {
    if (auto& content = static_cast<DemoRuntime*>(self)->content_) content->render(part, sceneTime, camera);
}

void DemoRuntime::setTitle(void* self, const char* text) {
    if (auto& title = static_cast<DemoRuntime*>(self)->title_) title(text);
}

void DemoRuntime::stopMusic() { music_.reset(); }

std::string DemoRuntime::contentError() const { return content_ ? content_->buildError() : std::string(); }

}  // namespace zemb
