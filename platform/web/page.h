// The browser page around the WebAssembly build: its title, its clock, the
// key and click events of its canvas, and the screens that index.html draws
// over the canvas (start, end). One thread: everything runs on the page's
// main thread, between requestAnimationFrame callbacks.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/d3d/device_window.h"

namespace zemb::page {

// Sets the document's title.
void setTitle(const char* text);

// Milliseconds of the page's clock: the audio output's clock while sound
// plays (so that pictures follow the music), else the page's performance
// clock; never goes back when it changes source.
double clockMs();

// Sets the canvas's drawing buffer size in pixels (its shown size follows the
// window, at the same aspect).
void setCanvasSize(int width, int height);

// What the canvas shows images and frames through: its WebGL 2 context,
// made on first use; null when the browser offers none.
std::shared_ptr<WindowSurface> canvasSurface();

struct Event {
    enum class Kind { KeyDown, MouseDown };
    Kind kind = Kind::KeyDown;
    int key = 0;       // key code (the same numbers as the virtual key codes: Escape 27, space 32)
    int x = 0, y = 0;  // canvas pixels
};
// Starts queueing the key presses of `keyTarget` (a CSS selector; null: the
// whole page) and the canvas's clicks.
void listenForInput(const char* keyTarget = nullptr);
// Takes the oldest queued event; false when there is none.
bool nextEvent(Event& event);

// Shows the end screen ("play again"); `exitCode` as the desktop program's.
void showEndScreen(int exitCode);
// Hides the start and end screens.
void hideScreens();

}  // namespace zemb::page
