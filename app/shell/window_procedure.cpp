/*
 * Decides the main window's response to one translated message: destruction or Escape exits, space
 * skips the part, and a paint draws the loading screen until loading is done.
 */
#include "app/shell/window_procedure.h"

namespace zemb {

MainWindowAction mainWindowAction(const WindowMessage& message, bool loadingDone) {
    using Kind = WindowMessage::Kind;
    switch (message.kind) {
        case Kind::Destroy: return MainWindowAction::FatalExit;
        case Kind::Paint: return loadingDone ? MainWindowAction::Default : MainWindowAction::PaintLoadingScreen;
        case Kind::KeyDown:
            if (message.key == kKeyEscape) return MainWindowAction::FatalExit;
            if (message.key == kKeySpace) return MainWindowAction::SkipPart;
            return MainWindowAction::Default;
        // Mouse presses, wheel turns and Kind::Other all fall through to default handling.
        default: return MainWindowAction::Default;
    }
}

}  // namespace zemb
