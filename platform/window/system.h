// Display, cursor and message boxes.
#pragma once

#include <string>
#include <vector>

#include "platform/window/messages.h"

namespace zemb::win {

// SM_CXSCREEN / SM_CYSCREEN: the display's size (headless: 640 x 480). 0 for other metrics.
int GetSystemMetrics(int index);

// A mode of the default display.
struct DisplayMode {
    int width = 0, height = 0;
    int bitsPerPixel = 0;  // 32, 24, 16 or 15
};
// The default display's modes, sorted by size, depth and refresh rate (headless: a fixed list).
std::vector<DisplayMode> displayModes();

// Shows or hides the mouse cursor over our windows with Win32's display
// counter: the cursor shows while the counter is 0 or more. Returns the counter.
int ShowCursor(BOOL show);
// Moves the mouse cursor to a point of the display (nothing headless).
BOOL SetCursorPos(int x, int y);

// A message box with an OK button (SDL's) when there is a display; otherwise
// "caption: text" on stderr. Returns IDOK.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// True when windows are virtual (no display).
bool windowsAreHeadless();
// Why the display could not be used, for the message that says so (empty when it can).
std::string displayUnavailableReason();

}  // namespace zemb::win
