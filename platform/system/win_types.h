// The Win32 base types in namespace zemb (BYTE, WORD, DWORD, UINT, LONG, BOOL,
// HRESULT, HWND …): the SDK's on Windows, our stand-ins elsewhere.
#pragma once

#if defined(_WIN32)
#include <windows.h>

namespace zemb {
using ::BOOL;
using ::BYTE;
using ::DWORD;
using ::DWORD_PTR;
using ::HRESULT;
using ::HWND;
using ::INT;
using ::LONG;
using ::LONG_PTR;
using ::UINT;
using ::UINT_PTR;
using ::ULONG;
using ::WORD;
}  // namespace zemb
#else
#include "platform/system/win_types_stand_in.h"
#endif
