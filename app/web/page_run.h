// The demo in a browser page, on its one thread: the shell's start-up
// sequence, then one requestAnimationFrame loop that first builds the content
// a step at a time under the loading screen, then runs the driver's frames.
// The end (or Escape) shows the page's end screen; playing again restarts the
// timeline and the music with the content already built.
#pragma once

#include <functional>

#include "app/web/web_options.h"

namespace zemb {

class DemoDriver;
class DemoRuntime;
struct ContentFiles;

// What the editor page adds to a run; the player page leaves it empty.
struct PageRunHooks {
    const ContentFiles* content = nullptr;  // the content to play and change; null: the embedded content
    const char* keyTarget = nullptr;        // the element whose keys reach the demo; null: the whole page
    // Once the content is built and the music has started (again after "play again").
    std::function<void(DemoDriver& driver, DemoRuntime& runtime)> playing;
    std::function<void()> beforeFrame;      // before every frame while playing
    std::function<void(int key)> otherKey;  // keys that the demo leaves alone
};

// Starts the page's demo; returns once the frame loop is scheduled.
void startPageRun(const WebOptions& options, PageRunHooks hooks = {});

// Plays the demo again from the end screen; false when the content was never
// built (Escape while loading): the page then loads anew.
bool playPageRunAgain();

}  // namespace zemb
