// Audio threads: whether the platform has them, and raising one to the
// highest scheduling class the platform allows. Each sound backend (sdl/,
// winmm/, webaudio/) gives them for its platform.
#pragma once

#include <thread>

namespace zemb {

// False where the program runs on one thread only (WebAssembly without
// threads): the sound device then calls the refill routine itself (wave_out.h).
bool audioThreadsAvailable();

// Asks for real-time ("time-critical") scheduling; false when refused.
bool setThreadTimeCritical(std::thread& thread);

}  // namespace zemb
