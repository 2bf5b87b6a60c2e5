// The loading screen painted onto the window layer's canvas through CanvasPainter.
#include <gtest/gtest.h>

#include "app/shell/canvas_painter.h"
#include "app/shell/loading_screen.h"

namespace zemb {
namespace {

// Paints at a 640 x 480 mode on a larger 1024 x 768 canvas, so pixels past the mode can be
// checked.
TEST(CanvasPainter, LoadingScreenPixelsAt640x480) {
    // The canvas starts as the background colour, so any pixel the painter leaves alone reads as
    // that colour.
    Canvas canvas(1024, 768, canvasColour(150, 150, 200));
    CanvasPainter painter(canvas);
    paintLoadingScreen(painter, LoadingScreenState{640, 480, true, false});

    const std::uint32_t background = canvasColour(150, 150, 200);
    const std::uint32_t lightGrey = canvasColour(192, 192, 192);
    const std::uint32_t black = canvasColour(0, 0, 0);
    EXPECT_EQ(canvas.pixel(5, 5), background);
    EXPECT_EQ(canvas.pixel(700, 300), background) << "past the chosen mode: the class background";
    EXPECT_EQ(canvas.pixel(400, 60), black) << "the bar's top edge, drawn by the pen";
    EXPECT_EQ(canvas.pixel(400, 199), black) << "its bottom edge (bottom exclusive)";
    EXPECT_EQ(canvas.pixel(400, 100), lightGrey);
    EXPECT_EQ(canvas.pixel(1000, 100), lightGrey) << "the bar runs off the right edge";
    EXPECT_EQ(canvas.pixel(81, 62), background) << "outside the rounded top-left corner";
    // This only checks that the icon's pixel is not the bar's grey, not which colour the icon has.
    EXPECT_NE(canvas.pixel(175, 135), lightGrey) << "the icon at (160, 120)";
}

}  // namespace
}  // namespace zemb
