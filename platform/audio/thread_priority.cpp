#include "platform/audio/thread_priority.h"

#include <pthread.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sched.h>
#endif

namespace zemb {

#if defined(__EMSCRIPTEN__)
bool audioThreadsAvailable() { return false; }
bool setThreadTimeCritical(std::thread&) { return false; }
#elif defined(_WIN32)
bool audioThreadsAvailable() { return true; }

// A std::thread of mingw-w64's posix thread model is a winpthreads thread:
// winpthreads gives its Win32 handle.
bool setThreadTimeCritical(std::thread& thread) {
    const HANDLE handle = pthread_gethandle(thread.native_handle());
    return handle && ::SetThreadPriority(handle, THREAD_PRIORITY_TIME_CRITICAL) != 0;
}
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
