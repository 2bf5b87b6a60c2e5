// The real clock as the C++ steady clock's milliseconds.
#include "platform/clock/real_clock.h"

#include <chrono>

namespace zemb {

std::uint32_t realMilliseconds() {
    using namespace std::chrono;
    const auto now = steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(now).count());
}

}  // namespace zemb
