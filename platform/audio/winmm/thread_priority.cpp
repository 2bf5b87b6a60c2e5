// Audio threads on Windows, raised to THREAD_PRIORITY_TIME_CRITICAL.
#include "platform/audio/thread_priority.h"

#include <pthread.h>
#include <windows.h>

namespace zemb {

bool audioThreadsAvailable() { return true; }

// A std::thread of mingw-w64's posix thread model is a winpthreads thread:
// winpthreads gives its Win32 handle.
bool setThreadTimeCritical(std::thread& thread) {
    const HANDLE handle = pthread_gethandle(thread.native_handle());
    return handle && ::SetThreadPriority(handle, THREAD_PRIORITY_TIME_CRITICAL) != 0;
}

}  // namespace zemb
