// Window messages as the shell's window procedures see them, with the virtual
// key codes (Win32's VK_ values) of the keys they handle.
#pragma once

namespace zemb {

constexpr int kKeyTab = 0x09;
constexpr int kKeyReturn = 0x0D;
constexpr int kKeyEscape = 0x1B;
constexpr int kKeySpace = 0x20;
constexpr int kKeyPageUp = 0x21;
constexpr int kKeyPageDown = 0x22;
constexpr int kKeyEnd = 0x23;
constexpr int kKeyHome = 0x24;
constexpr int kKeyLeft = 0x25;
constexpr int kKeyUp = 0x26;
constexpr int kKeyRight = 0x27;
constexpr int kKeyDown = 0x28;

struct WindowMessage {
    enum class Kind {
        Destroy,     // the window is being destroyed (closed by the user or the system)
        Paint,       // the window needs its contents again
        KeyDown,     // `key` holds the virtual key code
        MouseDown,   // left button pressed at (x, y), client coordinates
        MouseWheel,  // `wheel` notches, positive away from the user
        Other,
    };
    Kind kind = Kind::Other;
    int key = 0;
    int x = 0, y = 0;
    int wheel = 0;
};

}  // namespace zemb
