// On Windows _Exit is ExitProcess, which still lets every DLL clean up after
// the other threads are stopped: the graphics driver would tear down a device
// that the demo thread was drawing with. TerminateProcess ends it without that.
#include "platform/system/process_end.h"

#include <windows.h>

#include <cstdio>

namespace zemb {

void endProcess(int code) {
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    ExitProcess(static_cast<UINT>(code));  // not reached
}

}  // namespace zemb
