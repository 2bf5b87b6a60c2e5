// The debugger-output stand-in (OutputDebugStringA). Silent unless tracing is
// on (ZEMB_TRACE=1 in the environment, or --trace); then lines go to stderr.
#pragma once

namespace zemb {

// Writes a fixed diagnostic text; nothing in the engine reads it back.
void OutputDebugStringA(const char* text);

void setDebugTrace(bool enabled);
bool debugTraceEnabled();

// Test hook: every text passed to OutputDebugStringA is also handed to `sink`
// (null to remove). Called on the thread that writes.
using DebugSink = void (*)(const char* text, void* context);
void setDebugSink(DebugSink sink, void* context);

}  // namespace zemb
