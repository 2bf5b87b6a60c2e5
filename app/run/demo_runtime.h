// What the demo thread works with: the content built from the embedded
// streams, the music player with the embedded module, and where the title goes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/driver/demo_driver.h"

namespace zemb {

class ContentBuild;
class DemoContent;
class ModulePlayer;

class DemoRuntime {
public:
    using TitleSink = std::function<void(const char* title)>;

    // `title` receives every title the driver sets (on the demo thread).
    explicit DemoRuntime(TitleSink title);
    ~DemoRuntime();

    // The driver's services bound to this runtime.
    DemoServices services();

    // One step of the content build; true once the content is built. The
    // driver's buildContent runs whatever steps are left.
    bool buildContentStep();
    // Steps run so far and in all (for a progress display).
    int contentStepsDone() const;
    static int contentStepCount();

    // Stops and destroys the music player (the capture's end: the WAV file is finished).
    void stopMusic();
    // The first fault met while building the content ("" when none).
    std::string contentError() const;

private:
    static void buildContent(void* self);
    static void createMusic(void* self);
    static void startMusic(void* self);
    static void render(void* self, int part, float sceneTime, int camera);
    static void setTitle(void* self, const char* text);

    TitleSink title_;
    std::unique_ptr<ContentBuild> build_;
    std::unique_ptr<DemoContent> content_;
    std::unique_ptr<ModulePlayer> music_;
};

}  // namespace zemb
