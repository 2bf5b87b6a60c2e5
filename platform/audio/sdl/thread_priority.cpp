// Audio threads on Linux: POSIX threads, raised to a real-time class.
#include "platform/audio/thread_priority.h"

#include <pthread.h>
#include <sched.h>

namespace zemb {

bool audioThreadsAvailable() { return true; }

// A modest real-time priority: above every normal thread, well below the
// kernel's own real-time work. Without the privilege the call is refused and
// the thread keeps its normal priority.
bool setThreadTimeCritical(std::thread& thread) {
    sched_param param{};
    param.sched_priority = 15;
    return pthread_setschedparam(thread.native_handle(), SCHED_FIFO, &param) == 0;
}

}  // namespace zemb
