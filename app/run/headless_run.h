// --headless: the demo in real time without a window or sound, the title line
// printed once a second.
#pragma once

#include "app/run/options.h"

namespace zemb {

struct ContentFiles;

// Runs the demo to its end; returns its exit code (1 after the second run-through).
// `content`: content read at run time, null for the embedded content.
int runHeadless(const Options& options, const ContentFiles* content = nullptr);

}  // namespace zemb
