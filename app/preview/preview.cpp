/*
 * Gives the preview its keys, seeking, music sync, reloads and overlay. Requests come from any
 * thread into a mutex-guarded queue; beforeFrame on the demo thread swaps the queue out, applies
 * each request in order to the shared timeline and the runtime's music, takes reloaded content,
 * and every few frames resteps the music if it drifted. While paused, pausedAt_ keeps the reading
 * and the clock is held there. Every seek, part step and resume goes through seekTo.
 */
#include "app/preview/preview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/driver/demo_clock.h"
#include "app/preview/content_change.h"
#include "app/runtime/demo_runtime.h"

namespace zemb {

namespace {

constexpr float kSeekStep = 2.0f;              // clock units: 1 s
// Just under the part length, so a seek never lands where switchPartIfDue passes on at once.
constexpr float kLastMoment = kPartLength - 0.01f;
constexpr double kMusicTolerance = 0.25;       // seconds the music may be off before it is sought again
constexpr int kMusicCheckFrames = 15;

const char* itemName(ContentItem item) {
    switch (item) {
        case ContentItem::TextureGroup: return "texture group";
        case ContentItem::Scene: return "scene";
        case ContentItem::Music: return "music";
    }
    return "";
}

std::string itemKey(const ContentChange& change) {
    if (change.item == ContentItem::Music) return "music";
    // Scenes are numbered from 1 and texture groups from 0: scene index 2 gives "scene 3", texture
    // group 2 gives "texture group 2".
    const int number = change.item == ContentItem::Scene ? change.index + 1 : change.index;
    return std::string(itemName(change.item)) + " " + std::to_string(number);
}

// Long messages on several overlay lines.
void addWrapped(std::vector<OverlayLine>& lines, const std::string& text, bool alert) {
    constexpr std::size_t kWidth = 96;
    // 96-character chunks: 200 characters make lines of 96, 96 and 8.
    for (std::size_t at = 0; at < text.size(); at += kWidth) lines.push_back({text.substr(at, kWidth), alert});
}

}  // namespace

PreviewAction previewActionFor(int key) {
    switch (key) {
        case 'P': return PreviewAction::Pause;
        case kKeyLeft: return PreviewAction::SeekBack;
        case kKeyRight: return PreviewAction::SeekForward;
        case kKeyUp: return PreviewAction::PreviousPart;
        case kKeyDown: return PreviewAction::NextPart;
        case 'L': return PreviewAction::Loop;
        case 'R': return PreviewAction::Restart;
        case 'G': return PreviewAction::Gamma;
        case 'T': return PreviewAction::Status;
        default: return PreviewAction::None;
    }
}

double musicSecondsAtClock(int partIndex, float clockUnits) {
    // The part is passed one higher and the reading halved into seconds: part 0 at 10 units asks
    // for musicSecondsAt(1, 5.0).
    return musicSecondsAt(partIndex + 1, static_cast<double>(clockUnits) * 0.5);
}

PreviewController::PreviewController(RenderDevice& device, DemoDriver& driver, DemoRuntime& runtime,
                                     ContentChangeSource* changes)
    : driver_(driver), runtime_(runtime), changes_(changes) {
    // The overlay hook keeps this controller and the device by reference, so both must outlive the
    // runtime's use of it.
    runtime_.setOverlay([this, &device] { drawOverlay(device); });
}

void PreviewController::keyDown(int key) { request(previewActionFor(key)); }

void PreviewController::request(PreviewAction action) {
    // Seek needs a part and a time, so it only enters through requestSeek; None is dropped.
    if (action == PreviewAction::None || action == PreviewAction::Seek) return;
    std::lock_guard lock(keysMutex_);
    keys_.push_back({action});
}

void PreviewController::requestSeek(int part, float units) {
    std::lock_guard lock(keysMutex_);
    keys_.push_back({PreviewAction::Seek, part, units});
}

float PreviewController::partTime() const { return paused_ ? pausedAt_ : timeline().clock.read(); }

void PreviewController::seekTo(int part, float units) {
    Timeline& tl = timeline();
    units = std::clamp(units, 0.0f, kLastMoment);
    tl.partIndex.store(((part % kPartCount) + kPartCount) % kPartCount);
    tl.frameCounter.store(0);
    if (units > 0.0f) tl.clock.setReading(units);
    else tl.clock.restart();
    pausedAt_ = units;
    // Both setReading and restart end a hold, so a paused seek holds again at the new point.
    if (paused_) tl.clock.hold(units);
    musicOffset_ = musicSecondsAtClock(tl.partIndex.load(), units);
    if (!paused_) runtime_.playMusicFrom(musicOffset_);
}

void PreviewController::apply(const Request& request) {
    Timeline& tl = timeline();
    const int part = tl.partIndex.load();
    const float now = paused_ ? pausedAt_ : tl.clock.read();
    switch (request.action) {
        case PreviewAction::Pause:
            // Toggled before seekTo so that on resume seekTo neither holds the clock nor leaves
            // the music paused.
            paused_ = !paused_;
            if (paused_) {
                pausedAt_ = now;
                tl.clock.hold(now);
                runtime_.pauseMusic();
            } else {
                seekTo(part, pausedAt_);
            }
            break;
        case PreviewAction::SeekBack: seekTo(part, now - kSeekStep); break;
        case PreviewAction::SeekForward: seekTo(part, now + kSeekStep); break;
        case PreviewAction::PreviousPart: seekTo(part - 1, 0.0f); break;
        case PreviewAction::NextPart: seekTo(part + 1, 0.0f); break;
        case PreviewAction::Loop: driver_.setLoopPart(!driver_.loopPart()); break;
        case PreviewAction::Restart: seekTo(part, 0.0f); break;
        case PreviewAction::Gamma: driver_.setGammaEnabled(!driver_.gammaEnabled()); break;
        case PreviewAction::Status: status_ = !status_; break;
        case PreviewAction::Seek: seekTo(request.part, request.units); break;
        case PreviewAction::None: break;
    }
}

void PreviewController::beforeFrame() {
    const auto now = std::chrono::steady_clock::now();
    // A default lastFrame_ marks the first frame, which only records the time.
    if (lastFrame_.time_since_epoch().count() != 0) {
        const double ms = std::chrono::duration<double, std::milli>(now - lastFrame_).count();
        // Exponential average: at 16 ms, a 26 ms frame gives 17 ms.
        frameMs_ = frameMs_ == 0 ? ms : frameMs_ * 0.9 + ms * 0.1;
        fps_ = frameMs_ > 0 ? 1000.0 / frameMs_ : 0;
    }
    lastFrame_ = now;

    std::vector<Request> keys;
    {
        std::lock_guard lock(keysMutex_);
        // Swapped out under the lock so the requests are applied unlocked; any that arrive
        // meanwhile wait for the next frame.
        keys.swap(keys_);
    }
    for (const Request& request : keys) apply(request);

    Timeline& tl = timeline();
    if (paused_ && !tl.clock.held()) {
        // A part switch by space restarted the clock: hold the new part's start.
        pausedAt_ = tl.clock.read();
        tl.clock.hold(pausedAt_);
    }
    applyReloads();
    if (!paused_) keepMusicInStep();
}

void PreviewController::applyReloads() {
    if (!changes_) return;
    for (ContentChange& change : changes_->take()) {
        const std::string key = itemKey(change);
        std::string error = change.error;
        if (error.empty()) {
            // The current music position goes with the change; after a good music reload it
            // becomes musicOffset_, and a paused preview pauses the new music.
            const double music = musicSecondsAtClock(timeline().partIndex.load(), paused_ ? pausedAt_ : timeline().clock.read());
            error = runtime_.applyChange(change.item, change.index, std::move(change.bytes), music);
            if (change.item == ContentItem::Music && error.empty()) {
                musicOffset_ = music;
                if (paused_) runtime_.pauseMusic();
            }
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - change.seen).count();
        // One error per item: a later good reload of the same item clears it, while the errors of
        // other items stay.
        if (!error.empty()) {
            errors_[key] = error;
            reloadStatus_ = key + " failed; the last good content stays";
            std::fprintf(stderr, "zemb: reload: %s\n", error.c_str());
        } else {
            errors_.erase(key);
            char text[160];
            std::snprintf(text, sizeof text, "%s reloaded in %.0f ms", key.c_str(), ms);
            reloadStatus_ = text;
            std::fprintf(stderr, "zemb: %s\n", text);
        }
        // The listener sees every change, good or not, with the time from when it was seen to
        // after it was applied.
        if (reloadListener_) reloadListener_(change, error, ms);
    }
}

void PreviewController::keepMusicInStep() {
    // checkCountdown_ starts at 0, so the first call checks; after that every 15th call does.
    if (--checkCountdown_ > 0) return;
    checkCountdown_ = kMusicCheckFrames;
    // Only a device that plays tells where the music is.
    const double played = runtime_.musicSecondsPlayed();
    // An unchanged reading means the music is not moving, so the check only records it.
    const bool moving = played != lastPlayed_;
    lastPlayed_ = played;
    if (!moving) return;
    Timeline& tl = timeline();
    const double expected = musicSecondsAtClock(tl.partIndex.load(), tl.clock.read());
    // Played seconds count from musicOffset_: expected 30.0 against 29.6 heard is off by 0.4, over
    // the 0.25 tolerance, so the music restarts at 30.0.
    const double heard = musicOffset_ + played;
    if (std::fabs(expected - heard) <= kMusicTolerance) return;
    musicOffset_ = expected;
    runtime_.playMusicFrom(expected);
}

std::vector<OverlayLine> PreviewController::overlayLines() const {
    std::vector<OverlayLine> lines;
    // Errors are listed first and stay even with the status overlay off.
    for (const auto& [key, error] : errors_) addWrapped(lines, error, true);
    if (!status_) return lines;
    Timeline& tl = timeline();
    const float units = paused_ ? pausedAt_ : tl.clock.read();
    char text[256];
    std::snprintf(text, sizeof text, "part %d/%d  %5.2f s%s%s%s  %.0f fps  %.1f ms", tl.partIndex.load() + 1,
                  kPartCount, units * 0.5, paused_ ? "  [paused]" : "", driver_.loopPart() ? "  [loop]" : "",
                  driver_.gammaEnabled() ? "" : "  [gamma off]", fps_, frameMs_);
    lines.push_back({text, false});
    lines.push_back({"reload: " + reloadStatus_, false});
    return lines;
}

void PreviewController::drawOverlay(RenderDevice& device) { overlay_.draw(device, overlayLines()); }

}  // namespace zemb
