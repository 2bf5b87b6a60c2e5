// Ending the process at once: the demo and audio threads may still be running,
// so no static destructors, exit handlers or library clean-up may run under them.
#pragma once

namespace zemb {

// Flushes the standard streams, then ends the process with `code`.
[[noreturn]] void endProcess(int code);

}  // namespace zemb
