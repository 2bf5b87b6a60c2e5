// zemb's command line, the same on every platform: the options, --help and
// --version, the checks, the content directory, then the run mode. Each
// program's entry point (app/main, app/win32) gives what its platform has.
#pragma once

#include <functional>

#include "app/run/options.h"

namespace zemb {

struct ContentFiles;

struct ProgramModes {
    // The demo on the platform's display; returns the exit code.
    std::function<int(const Options&, const ContentFiles*)> interactive;
    // --headless, where the platform has it; empty: refused with a message.
    std::function<int(const Options&, const ContentFiles*)> headless;
    // Called with the exit code just before the process ends, whatever ends it
    // (a platform shows what went wrong where its user sees it); may be empty.
    std::function<void(int)> beforeEnd;
};

// Runs zemb with `argc`/`argv`; ends the process with the run's exit code
// (2 for bad options or content) and does not return.
[[noreturn]] void runProgram(int argc, char** argv, const ProgramModes& modes);

}  // namespace zemb
