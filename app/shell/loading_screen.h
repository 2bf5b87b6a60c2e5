// The loading screen, painted by the main thread until the demo thread has
// built the content and started the music.
#pragma once

#include "app/shell/painter.h"

namespace zemb {

// The class background and the loading screen's fill: red 150, green 150, blue 200.
constexpr Rgb kLoadingBackground{150, 150, 200};

constexpr const char* kLoadingText = "loading vorn & tuk";
constexpr const char* kLowDetailText = "WARNING: Running in low geometrydetail";
constexpr const char* kHighDetailText = "Running in high geometrydetail";

// What the loading screen shows: the chosen mode's size and the device state.
struct LoadingScreenState {
    int width = 640;
    int height = 480;
    bool deviceExists = false;  // the geometry detail line appears once the device exists
    bool lowGeometryDetail = false;
};

// Paints the loading screen at the chosen mode's size (integer divisions throughout).
void paintLoadingScreen(Painter& painter, const LoadingScreenState& state);

// The state from the process-wide display settings, device and the detail its set-up chose.
LoadingScreenState currentLoadingScreenState();

}  // namespace zemb
