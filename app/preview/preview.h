// The author's preview (--watch, --preview): keys that pause, seek, loop and
// restart parts with the music following, the gamma ramp switch, a status
// overlay, and the swap of reloaded content at the frame boundary.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/driver/demo_driver.h"
#include "app/preview/preview_overlay.h"
#include "app/shell/window_message.h"

namespace zemb {

class ContentChangeSource;
struct ContentChange;
class DemoRuntime;

// What a preview key asks for (Seek: a part and a time, from the editor page's transport).
enum class PreviewAction { None, Pause, SeekBack, SeekForward, PreviousPart, NextPart, Loop, Restart, Gamma, Status, Seek };

// The action of a key pressed in the main window (P, Left, Right, Up, Down, L, R, G, T).
PreviewAction previewActionFor(int key);

// Where the music stands at a timeline position: part index p (0..5) at a clock
// reading (musicSecondsAt of demo_runtime.h, in the timeline's own terms).
double musicSecondsAtClock(int partIndex, float clockUnits);

class PreviewController {
public:
    // `changes` may be null (--preview without --watch). The overlay goes to
    // `device` from the runtime's overlay step.
    PreviewController(RenderDevice& device, DemoDriver& driver, DemoRuntime& runtime, ContentChangeSource* changes);

    // Main thread: a key pressed in the main window. Queued for the next frame.
    void keyDown(int key);
    // Any thread: an action (not Seek), or a jump to part `part` (0..5) at `units` clock units. Queued.
    void request(PreviewAction action);
    void requestSeek(int part, float units);
    // Called on the demo thread after each change is applied: "" or why it did not stand, and the
    // milliseconds from when the change was seen.
    using ReloadListener = std::function<void(const ContentChange& change, const std::string& error, double ms)>;
    void setReloadListener(ReloadListener listener) { reloadListener_ = std::move(listener); }
    // Demo thread, before each frame: the queued keys, the paused clock, the
    // loop, reloaded content, and the music kept in step.
    void beforeFrame();
    // Demo thread, inside the frame: the overlay.
    void drawOverlay(RenderDevice& device);

    bool paused() const { return paused_; }
    // Whether the status overlay is on (T).
    bool statusShown() const { return status_; }
    // Where the timeline stands (clock units into the part), paused or not.
    float partTime() const;

private:
    struct Request {
        PreviewAction action = PreviewAction::None;
        int part = 0;
        float units = 0;
    };
    void apply(const Request& request);
    void seekTo(int part, float units);
    void applyReloads();
    void keepMusicInStep();
    std::vector<OverlayLine> overlayLines() const;

    DemoDriver& driver_;
    DemoRuntime& runtime_;
    ContentChangeSource* changes_;
    ReloadListener reloadListener_;
    std::mutex keysMutex_;
    std::vector<Request> keys_;
    bool paused_ = false;
    float pausedAt_ = 0;
    bool status_ = false;
    double musicOffset_ = 0;  // module seconds where the music last started
    int checkCountdown_ = 0;
    double lastPlayed_ = -1;
    std::map<std::string, std::string> errors_;  // item -> the message of its failed reload
    std::string reloadStatus_ = "watching";
    std::chrono::steady_clock::time_point lastFrame_{};
    double frameMs_ = 0;
    double fps_ = 0;
    PreviewOverlay overlay_;
};

}  // namespace zemb
