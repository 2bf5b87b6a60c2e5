#include "platform/audio/thread_priority.h"

#include <pthread.h>
#include <sched.h>

namespace zemb {

#ifdef __EMSCRIPTEN__
bool audioThreadsAvailable() { return false; }
bool setThreadTimeCritical(std::thread&) { return false; }
#else
bool audioThreadsAvailable() { return true; }

// A modest real-time priority: above every normal thread, well below the
// kernel's own real-time work. Without the privilege the call is refused and
// the thread keeps its normal priority.
bool setThreadTimeCritical(std::thread& thread) {
    sched_param param{};
    param.sched_priority = 15;
    return pthread_setschedparam(thread.native_handle(), SCHED_FIFO, &param) == 0;
}

#endif

}  // namespace zemb
