/*
 * Flushes all C streams, then _Exit skips exit handlers and static destructors.
 */
#include "platform/system/process_end.h"

#include <cstdio>
#include <cstdlib>

namespace zemb {

void endProcess(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace zemb
