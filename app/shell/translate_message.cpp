#include "app/shell/translate_message.h"

namespace zemb {

bool translateMessage(const win::MSG& m, WindowMessage& out) {
    // The SDK's message names are macros, our stand-ins live in zemb::win: unqualified names reach both.
    using namespace win;
    using Kind = WindowMessage::Kind;
    out = WindowMessage{};
    switch (m.message) {
        case WM_DESTROY: out.kind = Kind::Destroy; return true;
        case WM_PAINT: out.kind = Kind::Paint; return true;
        case WM_KEYDOWN:
            out.kind = Kind::KeyDown;
            out.key = static_cast<int>(m.wParam);
            return true;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            out.kind = Kind::MouseDown;
            out.x = GET_X_LPARAM(m.lParam);
            out.y = GET_Y_LPARAM(m.lParam);
            return true;
        case WM_MOUSEWHEEL:
            out.kind = Kind::MouseWheel;
            out.wheel = GET_WHEEL_DELTA_WPARAM(m.wParam) / 120;  // 120 per notch
            return true;
        default: return false;
    }
}

}  // namespace zemb
