// The demo in a browser page, on its one thread: the shell's start-up
// sequence, then one requestAnimationFrame loop that first builds the content
// a step at a time under the loading screen, then runs the driver's frames.
// The end (or Escape) shows the page's end screen; playing again restarts the
// timeline and the music with the content already built.
#pragma once

#include <memory>

#include "app/runtime/demo_runtime.h"
#include "app/web/web_options.h"

namespace zemb {

// What the editor page adds to a run; the player page leaves it empty (plain
// function pointers: the player's program stays as small as it was).
struct PageRunHooks {
    // Makes the run's runtime with the content to play and change; null: the embedded content.
    std::unique_ptr<DemoRuntime> (*makeRuntime)(DemoRuntime::TitleSink title) = nullptr;
    const char* keyTarget = nullptr;        // the element whose keys reach the demo; null: the whole page
    // Once the content is built and the music has started (again after "play again").
    void (*playing)(DemoDriver& driver, DemoRuntime& runtime) = nullptr;
    void (*beforeFrame)() = nullptr;        // before every frame while playing
    void (*otherKey)(int key) = nullptr;    // keys that the demo leaves alone
};

// Starts the page's demo; returns once the frame loop is scheduled.
void startPageRun(const WebOptions& options, PageRunHooks hooks = {});

// Plays the demo again from the end screen; false when the content was never
// built (Escape while loading): the page then loads anew.
bool playPageRunAgain();

}  // namespace zemb
