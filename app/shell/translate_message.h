// A queued window message as the shell's window procedures see it: the one
// translation both desktop shells (our window layer and Win32) use.
#pragma once

#include "app/shell/window_message.h"
#include "platform/window/messages.h"

namespace zemb {

// Fills `out` from `m`; false (and Kind::Other) for the messages the shell ignores.
bool translateMessage(const win::MSG& m, WindowMessage& out);

}  // namespace zemb
