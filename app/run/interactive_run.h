// The demo as a user starts it: set-up dialog, full-screen window (or a
// window with --windowed), loading screen, demo thread and message loop.
#pragma once

#include "app/run/options.h"

namespace zemb {

struct ContentFiles;
class ShellPlatform;

// Runs the demo on `platform`'s display; returns the exit code when it ends
// without ending the process itself. `content`: content read at run time,
// null for the embedded content.
int runInteractive(const Options& options, const ContentFiles* content, ShellPlatform& platform);

}  // namespace zemb
