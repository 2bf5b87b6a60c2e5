// The demo in a browser page, on its one thread: the shell's start-up
// sequence, then one requestAnimationFrame loop that first builds the content
// a step at a time under the loading screen, then runs the driver's frames.
// The end (or Escape) shows the page's end screen; playing again restarts the
// timeline and the music with the content already built.
#pragma once

#include "app/web/web_options.h"

namespace zemb {

// Starts the page's demo; returns once the frame loop is scheduled.
void startPageRun(const WebOptions& options);

// Plays the demo again from the end screen; false when the content was never
// built (Escape while loading): the page then loads anew.
bool playPageRunAgain();

}  // namespace zemb
