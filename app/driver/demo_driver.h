// DemoDriver: the body of the demo thread. Builds the content, starts the
// music, then runs the frame loop: part switching, gamma ramp, scene, title.
#pragma once

#include <cstdint>
#include <optional>

#include "app/driver/demo_clock.h"
#include "scene/parts.h"
#include "platform/d3d/render_device.h"

namespace zemb {

constexpr float kPartLength = 25.0f;   // clock units (12.5 s)
constexpr int kRunThroughs = 2;
constexpr float kSceneTimeModulus = 30.0f;

// What the driver needs of the rest of the system, one operation each, so that
// it runs before (and without) the real content, music and window.
struct DemoServices {
    void* context = nullptr;
    // Constructs DemoContent: buildTextures, then buildScenes.
    void (*buildContent)(void* context) = nullptr;
    // Constructs the music player with the embedded module (address, length).
    void (*createMusic)(void* context) = nullptr;
    // Starts the music; from its return on it plays on its own thread.
    void (*startMusic)(void* context) = nullptr;
    // DemoContent::render(part, scene time, camera).
    void (*render)(void* context, int part, float sceneTime, int camera) = nullptr;
    // Sets the main window's title; must not block the frame loop.
    void (*setTitle)(void* context, const char* text) = nullptr;
    // Draws over the scene before the frame ends (the preview's overlay); optional.
    void (*overlay)(void* context) = nullptr;
};

// The title shown while loading.
constexpr const char* kLoadingTitle = "Vindra Zemb Intro deluxe [LOADING]";

class DemoDriver {
public:
    DemoDriver(RenderDevice& device, DemoServices services);

    // Start sequence: content, music player, loadingDone = 1, music start.
    void start();
    // One frame. Returns the exit code when the sequence has ended (1), else nothing.
    std::optional<int> frame();
    // start(), then frames until the end; returns the exit code.
    int run();
    // After start(): the sequence begins at part `part` (0..5) at clock reading
    // `units` (0 keeps the clock restart-pending, as a part switch leaves it).
    void startAt(int part, float units);
    // The gamma ramp on (default) or off (the identity ramp; the preview's G key).
    void setGammaEnabled(bool enabled) { gammaEnabled_ = enabled; }
    bool gammaEnabled() const { return gammaEnabled_; }
    // The current part plays again from its start instead of passing on (the preview's L key).
    void setLoopPart(bool loop) { loopPart_ = loop; }
    bool loopPart() const { return loopPart_; }

    int runThrough() const { return runThrough_; }
    const D3DGAMMARAMP& gammaRamp() const { return ramp_; }
    const char* title() const { return title_; }
    // Clear flags (7 by default; the shell drops the stencil bit when there is no stencil buffer).
    void setClearFlags(DWORD flags) { clearFlags_ = flags; }

private:
    bool switchPartIfDue();

    RenderDevice& device_;
    DemoServices services_;
    Timeline& timeline_;
    int runThrough_ = 0;
    DWORD clearFlags_ = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
    D3DGAMMARAMP ramp_{};
    char title_[1024] = {};
    bool gammaEnabled_ = true;
    bool loopPart_ = false;
};

// Ends the process with `code` through the installed handler (std::exit by
// default). Tests install a handler that records the code and throws.
[[noreturn]] void exitProcess(int code);
using ExitHandler = void (*)(int code);
void setExitHandler(ExitHandler handler);

}  // namespace zemb
