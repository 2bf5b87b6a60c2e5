/*
 * Paints the loading screen from a snapshot of the display settings and the device state.
 * currentLoadingScreenState takes that snapshot and paintLoadingScreen draws it, so each repaint
 * should use a fresh state to pick up a device created since the last one.
 */
#include "app/shell/loading_screen.h"

#include "app/shell/app_icon.h"
#include "app/shell/device_setup.h"
#include "app/shell/display_settings.h"
#include "platform/d3d/render_device.h"

namespace zemb {

void paintLoadingScreen(Painter& painter, const LoadingScreenState& state) {
    const int w = state.width;
    const int h = state.height;
    painter.FillRect(RECT{0, 0, w, h}, kLoadingBackground);
    // The bar runs far off the right edge, so only its left corners show rounded.
    painter.SelectObject(kLightGrayBrush);
    // At 640 x 480 the bar spans (80, 60) to (2560, 200) with 160 x 120 corner ellipses; the icon
    // at (160, 120) and the text at (240, 125) both fall inside it.
    painter.RoundRect(w / 8, h / 8, 4 * w, h / 2 - 40, w / 4, h / 4);
    painter.DrawIcon(w / 4, h / 4, classIcon());
    painter.SetBkMode(kBkTransparent);
    painter.TextOutA(w / 4 + 80, h / 4 + 5, kLoadingText);
    // The detail line is drawn only once the device exists, so paints made before device set-up
    // show only the loading text.
    if (state.deviceExists)
        painter.TextOutA(w / 4 + 80, h / 4 + 25, state.lowGeometryDetail ? kLowDetailText : kHighDetailText);
}

LoadingScreenState currentLoadingScreenState() {
    const DisplaySettings& settings = displaySettings();
    LoadingScreenState state;
    state.width = settings.width;
    state.height = settings.height;
    state.deviceExists = renderDevice() != nullptr;
    state.lowGeometryDetail = deviceGeometryDetail() == GeometryDetail::Low;
    return state;
}

}  // namespace zemb
