// Ctrl-C and SIGTERM during a capture: while a CaptureInterrupt lives, the two
// signals (on Windows: Ctrl-C, and Ctrl-Break or the console closing, as
// SIGTERM) only set a flag that the frame loop reads at each frame boundary,
// so the capture can stop, keep what is complete and clean up.
#pragma once

#include <csignal>
#include <memory>

namespace zemb {

class CaptureInterrupt {
public:
    // Installs the handlers (and clears the flag).
    CaptureInterrupt();
    // Restores the handlers that were there before.
    ~CaptureInterrupt();
    CaptureInterrupt(const CaptureInterrupt&) = delete;
    CaptureInterrupt& operator=(const CaptureInterrupt&) = delete;

    // The signal that arrived (SIGINT or SIGTERM), or 0.
    static int received();
    // The exit code for it: 128 + the signal number, as a shell reports it.
    static int exitCode() { return 128 + received(); }

private:
    // The handlers to restore, where the system has such (posix/, win32/).
    struct Previous;
    std::unique_ptr<Previous> previous_;
};

}  // namespace zemb
