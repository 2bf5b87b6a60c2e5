// Our own Win32 base types, with the sizes Windows gives them (LLP64: LONG
// and DWORD are 32 bits). Included through win_types.h, which takes the SDK's
// on Windows; the layout check compiles both side by side.
#pragma once

#include <cstdint>

namespace zemb {

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = std::int32_t;
using HRESULT = std::int32_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;

using HWND = void*;  // an opaque window handle of our window layer

}  // namespace zemb
