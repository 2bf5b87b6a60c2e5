// The "D3d8 Zemb setup" window: five controls drawn by our 2D layer and driven
// by mouse and keyboard. Arrows move the selection, Enter or a click on "go"
// chooses, space or a click toggles "w8 4 vert.retrace"; "fullscreen" is fixed
// (ticked, or unticked when --windowed was given).
// Escape or closing the window quits the program (exit code 0).
#pragma once

#include <array>

#include "app/shell/setup_dialog_model.h"
#include "app/shell/shell_platform.h"

namespace zemb {

struct DialogControl {
    const char* className;
    const char* text;
    int x, y, width, height;  // client coordinates
    int id;                   // 0: none
};

constexpr const char* kSetupTitle = "D3d8 Zemb setup";
constexpr int kSetupWidth = 260;
constexpr int kSetupHeight = 410;
constexpr int kGoButtonId = 1024;
constexpr int kFullscreenBoxId = 1025;
constexpr int kRetraceBoxId = 1027;
constexpr int kModeListId = 2049;

// The controls in creation order.
constexpr std::array<DialogControl, 5> kSetupControls = {{
    {"STATIC", "Choose the zembest mode", 5, 15, 250, 15, 0},
    {"LISTBOX", "Modes", 5, 30, 245, 275, kModeListId},
    {"BUTTON", "fullscreen", 5, 310, 245, 16, kFullscreenBoxId},
    {"BUTTON", "w8 4 vert.retrace", 5, 330, 245, 16, kRetraceBoxId},
    {"BUTTON", "go", 5, 350, 246, 30, kGoButtonId},
}};

// The dialog's top-left corner on a screen of the given size: (W/2 - 130,
// H/2 - 75), moved up or left as far as needed to keep the dialog on the
// screen (on a 640 x 480 screen it would run 95 pixels off the bottom).
constexpr int setupDialogX(int screenWidth) {
    const int x = screenWidth / 2 - 130;
    return x + kSetupWidth > screenWidth ? (screenWidth > kSetupWidth ? screenWidth - kSetupWidth : 0) : x;
}
constexpr int setupDialogY(int screenHeight) {
    const int y = screenHeight / 2 - 75;
    return y + kSetupHeight > screenHeight ? (screenHeight > kSetupHeight ? screenHeight - kSetupHeight : 0) : y;
}

class SetupDialog {
public:
    enum class Result { Continue, Chosen, Quit };

    // Scrolls the list to show the preselected entry.
    explicit SetupDialog(SetupDialogModel& model) : model_(model) { keepSelectionVisible(); }

    // Applies one message; Chosen once "go" has filled `settings`.
    Result handle(const WindowMessage& message, DisplaySettings& settings);
    // Draws the whole client area.
    void paint(Painter& painter) const;

    // The first list entry shown.
    int topEntry() const { return topEntry_; }
    // List entry under a client point, or -1.
    int entryAt(int x, int y) const;

private:
    Result click(int x, int y, DisplaySettings& settings);
    Result key(int key, DisplaySettings& settings);
    Result go(DisplaySettings& settings);
    void scrollBy(int rows);
    void keepSelectionVisible();
    bool hasScrollBar() const;
    void paintList(Painter& painter) const;
    void paintCheckBox(Painter& painter, const DialogControl& control, bool checked, bool enabled) const;
    void paintButton(Painter& painter, const DialogControl& control) const;

    SetupDialogModel& model_;
    int topEntry_ = 0;
};

// Builds the dialog and runs its loop until the user chooses or quits;
// `windowed` (--windowed) shows "fullscreen" unticked.
SetupOutcome runSetupDialog(ShellPlatform& platform, IDirect3D8& d3d, DisplaySettings& settings,
                            bool windowed = false);

}  // namespace zemb
