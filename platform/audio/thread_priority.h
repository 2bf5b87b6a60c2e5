// Raising a thread to the highest scheduling class the platform allows.
#pragma once

#include <thread>

namespace zemb {

// Asks for real-time ("time-critical") scheduling; false when refused.
bool setThreadTimeCritical(std::thread& thread);

}  // namespace zemb
