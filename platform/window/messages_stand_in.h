// Our own definitions of the Win32 window-message names the window layer
// uses, with their documented values and layouts: what messages.h gives
// where there is no Windows SDK.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/system/win_types_stand_in.h"

namespace zemb::win {

using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;

// A window procedure. Plain functions convert to it; so do lambdas.
using WNDPROC = std::function<LRESULT(HWND window, UINT message, WPARAM wParam, LPARAM lParam)>;

struct POINT {
    LONG x = 0, y = 0;
};

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;  // not kept by our queue: 0
    POINT pt{};      // not kept by our queue: (0, 0)
};

// Messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;          // lParam: client width (low word), height (high word)
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;          // wParam: the exit code given to PostQuitMessage
constexpr UINT WM_KEYDOWN = 0x0100;       // wParam: virtual key; lParam bit 30: the key was down already
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_MOUSEMOVE = 0x0200;     // lParam: x (low word), y (high word), client coordinates
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MOUSEWHEEL = 0x020A;    // wParam high word: signed distance, 120 per notch away from the user
constexpr UINT WM_USER = 0x0400;

// Virtual keys.
constexpr WPARAM VK_BACK = 0x08;
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_PRIOR = 0x21;
constexpr WPARAM VK_NEXT = 0x22;
constexpr WPARAM VK_END = 0x23;
constexpr WPARAM VK_HOME = 0x24;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_UP = 0x26;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_DOWN = 0x28;
constexpr WPARAM VK_INSERT = 0x2D;
constexpr WPARAM VK_DELETE = 0x2E;
constexpr WPARAM VK_F1 = 0x70;  // VK_F1 + n - 1 for F1 to F12; letters and digits are their ASCII capitals

// Message boxes.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr int IDOK = 1;

// System metrics, ShowWindow commands, PeekMessage flags.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

constexpr int LOWORD(std::uintptr_t v) { return int(v & 0xFFFF); }
constexpr int HIWORD(std::uintptr_t v) { return int((v >> 16) & 0xFFFF); }
// Client coordinates packed as WM_MOUSEMOVE and friends carry them.
constexpr LPARAM MAKELPARAM(int low, int high) {
    return LPARAM(std::uint32_t(std::uint16_t(low)) | std::uint32_t(std::uint16_t(high)) << 16);
}
// The signed coordinates of a mouse message.
constexpr int GET_X_LPARAM(LPARAM l) { return int(std::int16_t(l & 0xFFFF)); }
constexpr int GET_Y_LPARAM(LPARAM l) { return int(std::int16_t((l >> 16) & 0xFFFF)); }
// The signed wheel distance of WM_MOUSEWHEEL.
constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM w) { return int(std::int16_t((w >> 16) & 0xFFFF)); }

}  // namespace zemb::win
