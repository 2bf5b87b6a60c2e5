// The main window procedure as a mapping from message to action.
#pragma once

#include "app/shell/window_message.h"

namespace zemb {

enum class MainWindowAction {
    FatalExit,           // Escape or window destruction: exit code 0
    SkipPart,            // space
    PaintLoadingScreen,  // paint while content is still loading
    Default,             // nothing of our own
};

// What the main window does with `message`; `loadingDone` stops the loading-screen repaints.
MainWindowAction mainWindowAction(const WindowMessage& message, bool loadingDone);

}  // namespace zemb
