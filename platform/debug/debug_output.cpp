#include "platform/debug/debug_output.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zemb {

namespace {
std::atomic<int> gTrace{-1};  // -1: not yet read from the environment
std::atomic<DebugSink> gSink{nullptr};
std::atomic<void*> gSinkContext{nullptr};
}  // namespace

bool debugTraceEnabled() {
    int trace = gTrace.load(std::memory_order_relaxed);
    if (trace < 0) {
        const char* env = std::getenv("ZEMB_TRACE");
        trace = (env && std::strcmp(env, "0") != 0 && *env) ? 1 : 0;
        gTrace.store(trace, std::memory_order_relaxed);
    }
    return trace == 1;
}

void setDebugTrace(bool enabled) { gTrace.store(enabled ? 1 : 0, std::memory_order_relaxed); }

void setDebugSink(DebugSink sink, void* context) {
    gSinkContext.store(context);
    gSink.store(sink);
}

void OutputDebugStringA(const char* text) {
    if (DebugSink sink = gSink.load()) sink(text, gSinkContext.load());
    if (debugTraceEnabled()) {
        std::fputs(text, stderr);
        std::fflush(stderr);  // a file or pipe buffers it on some systems; a trace is read as it comes
    }
}

}  // namespace zemb
