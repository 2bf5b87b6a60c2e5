// Window messages in the shape of the Win32 window procedure, in namespace
// zemb::win beside the shell's own names: the SDK's on Windows (its
// constants are macros: name them unqualified), our stand-ins
// (messages_stand_in.h) elsewhere, with the same values and layouts.
#pragma once

#include "platform/d3d/d3d8_types.h"
#include "platform/system/win_types.h"

#if defined(_WIN32)
#include <windows.h>
#include <windowsx.h>

namespace zemb::win {
using ::LPARAM;
using ::LRESULT;
using ::MSG;
using ::POINT;
using ::WNDPROC;
using ::WPARAM;
}  // namespace zemb::win
#else
#include "platform/window/messages_stand_in.h"
#endif
