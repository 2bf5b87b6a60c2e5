// Queued window messages into the shell's WindowMessage: the packing of keys,
// click positions and wheel notches in wParam and lParam as Win32 lays them out.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/shell/translate_message.h"

namespace zemb {
namespace {

using Kind = WindowMessage::Kind;

struct Case {
    const char* what;
    UINT message;
    std::uint32_t wParam;
    std::uint32_t lParam;  // the low 32 bits, the ones Win32 fills
    bool taken;
    WindowMessage expected;
};

TEST(TranslateMessage, UnpacksWhatTheShellActsOn) {
    // Values: WM_DESTROY 0x0002, WM_PAINT 0x000F, WM_KEYDOWN 0x0100, WM_KEYUP 0x0101,
    // WM_MOUSEMOVE 0x0200, WM_LBUTTONDOWN 0x0201, WM_LBUTTONDBLCLK 0x0203, WM_MOUSEWHEEL 0x020A.
    // Mouse positions: x in the low 16 bits of lParam, y in the next 16, both signed;
    // the wheel distance: the high 16 bits of wParam, signed, 120 a notch.
    const Case cases[] = {
        {"destroy", 0x0002, 0, 0, true, {Kind::Destroy}},
        {"paint", 0x000F, 0, 0, true, {Kind::Paint}},
        {"escape down", 0x0100, 0x1B, 0x00010001, true, {Kind::KeyDown, 0x1B}},
        {"click", 0x0201, 0x0001, 0x00C80020, true, {Kind::MouseDown, 0, 32, 200}},
        {"click left of and above the client area", 0x0201, 0x0001, 0xFFF6FFFD, true, {Kind::MouseDown, 0, -3, -10}},
        {"double click", 0x0203, 0x0001, 0x00100005, true, {Kind::MouseDown, 0, 5, 16}},
        {"wheel two notches away", 0x020A, 0x00F00000, 0x00100010, true, {Kind::MouseWheel, 0, 0, 0, 2}},
        {"wheel one notch back", 0x020A, 0xFF880000, 0, true, {Kind::MouseWheel, 0, 0, 0, -1}},
        {"key up", 0x0101, 0x1B, 0, false, {Kind::Other}},
        {"mouse move", 0x0200, 0, 0x00C80020, false, {Kind::Other}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        win::MSG m{};
        m.message = c.message;
        m.wParam = static_cast<win::WPARAM>(c.wParam);
        m.lParam = static_cast<win::LPARAM>(c.lParam);
        // A message left over from an earlier call: nothing of it may stay.
        WindowMessage out{Kind::KeyDown, 7, 8, 9, 10};
        EXPECT_EQ(translateMessage(m, out), c.taken);
        EXPECT_EQ(out.kind, c.expected.kind);
        EXPECT_EQ(out.key, c.expected.key);
        EXPECT_EQ(out.x, c.expected.x);
        EXPECT_EQ(out.y, c.expected.y);
        EXPECT_EQ(out.wheel, c.expected.wheel);
    }
}

}  // namespace
}  // namespace zemb
