// The real clock as WinMM's own timer, at the 1 ms resolution asked for once,
// for the whole run.
#include "platform/clock/real_clock.h"

#include <windows.h>
#include <mmsystem.h>

namespace zemb {

std::uint32_t realMilliseconds() {
    static const bool fine = ::timeBeginPeriod(1) == TIMERR_NOERROR;
    (void)fine;
    return ::timeGetTime();
}

}  // namespace zemb
