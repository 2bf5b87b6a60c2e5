// What the demo thread works with: the content built from the embedded
// streams (or from files read at run time), the music player with the module,
// and where the title goes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/driver/demo_driver.h"
#include "app/runtime/run_start.h"
#include "app/shell/display_settings.h"

namespace zemb {

class ContentBuild;
class DemoContent;
class ModulePlayer;
struct ContentFiles;
enum class ContentItem;

class DemoRuntime {
public:
    using TitleSink = std::function<void(const char* title)>;

    // `title` receives every title the driver sets (on the demo thread).
    // `files`: content read at run time (it must outlive the runtime); null: the embedded content.
    explicit DemoRuntime(TitleSink title, const ContentFiles* files = nullptr);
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
    // Where the music starts when the driver starts it (seconds into the module).
    void setMusicStart(double seconds) { musicStart_ = seconds; }
    double musicStart() const { return musicStart_; }
    // The detail the content is built at (High or Low; High by default).
    void setGeometryDetail(GeometryDetail detail) { lowDetail_ = detail == GeometryDetail::Low; }
    // The preview's music control (demo thread): play from `seconds`, or pause.
    void playMusicFrom(double seconds);
    void pauseMusic();
    // Frames the sound device has played since the music last started.
    double musicSecondsPlayed() const;
    // Draws over every frame before it ends (demo thread); empty: nothing.
    void setOverlay(std::function<void()> overlay) { overlay_ = std::move(overlay); }
    // The live reload (demo thread, between frames): takes one item's new bytes
    // and rebuilds what depends on it; "" or the build's fault. Needs content
    // given at construction. A new module restarts the music at `musicSeconds`.
    std::string applyChange(ContentItem item, int index, std::vector<std::uint8_t> bytes, double musicSeconds);
    // The first fault met while building the content ("" when none).
    std::string contentError() const;

private:
    static void buildContent(void* self);
    static void createMusic(void* self);
    static void startMusic(void* self);
    static void render(void* self, int part, float sceneTime, int camera);
    static void setTitle(void* self, const char* text);
    static void drawOverlay(void* self);
    int bitsPerPixel() const;

    TitleSink title_;
    std::unique_ptr<ContentBuild> build_;
    std::unique_ptr<ContentFiles> files_;  // a copy of the content given, changed by reloads
    double musicStart_ = 0;
    bool lowDetail_ = false;
    std::function<void()> overlay_;
    std::unique_ptr<DemoContent> content_;
    std::unique_ptr<ModulePlayer> music_;
};

}  // namespace zemb
