// Window messages as the shell's window procedures see them, with the virtual
// key codes of the keys they handle.
#pragma once

namespace zemb {

constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;  // page up
constexpr int VK_NEXT = 0x22;   // page down
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;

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
