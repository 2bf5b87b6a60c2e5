// Our platform-layer and shell headers beside the real SDK's: the SDK first,
// then every header of platform/d3d, platform/window, platform/audio and
// app/shell (windows_headers.inc, listed by scripts/check-windows-headers.sh).
// Compiled, never run, by the mingw-w64 compilers.
#include <windows.h>
#include <mmsystem.h>
#include <d3d8.h>

#include "windows_headers.inc"

// The shell's own names for Win32 values keep those values.
static_assert(zemb::kKeyTab == VK_TAB && zemb::kKeyReturn == VK_RETURN && zemb::kKeyEscape == VK_ESCAPE &&
              zemb::kKeySpace == VK_SPACE && zemb::kKeyPageUp == VK_PRIOR && zemb::kKeyPageDown == VK_NEXT &&
              zemb::kKeyEnd == VK_END && zemb::kKeyHome == VK_HOME && zemb::kKeyLeft == VK_LEFT &&
              zemb::kKeyUp == VK_UP && zemb::kKeyRight == VK_RIGHT && zemb::kKeyDown == VK_DOWN);
static_assert(zemb::kBkTransparent == TRANSPARENT && zemb::kBkOpaque == OPAQUE);
static_assert(zemb::kMessageBoxOk == MB_OK);
