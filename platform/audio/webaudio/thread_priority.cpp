// The page runs on one thread: no audio threads to start or raise.
#include "platform/audio/thread_priority.h"

namespace zemb {

bool audioThreadsAvailable() { return false; }
bool setThreadTimeCritical(std::thread&) { return false; }

}  // namespace zemb
