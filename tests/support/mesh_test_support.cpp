/*
 * While it exists, DebugCapture makes itself the debug sink's context and appends each line to
 * `lines`; destruction detaches the sink.
 */
#include "support/mesh_test_support.h"

#include "platform/debug/debug_output.h"

namespace zemb::test {

namespace {
void collect(const char* text, void* context) { static_cast<DebugCapture*>(context)->lines.emplace_back(text); }
}  // namespace

DebugCapture::DebugCapture() { setDebugSink(collect, this); }
DebugCapture::~DebugCapture() { setDebugSink(nullptr, nullptr); }

}  // namespace zemb::test
