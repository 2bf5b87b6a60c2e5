// The 2D layer of the loading screen and the set-up dialog.
#include <gtest/gtest.h>

#include <array>

#include "platform/canvas/canvas.h"

namespace zemb::test {
namespace {

constexpr std::uint32_t kBack = 0xFF9696C8u;  // the loading screen's red 150, green 150, blue 200
constexpr std::uint32_t kGrey = 0xFFC0C0C0u;
constexpr std::uint32_t kBlack = 0xFF000000u;

TEST(Canvas, FillRectLeavesRightAndBottomOutAndClips) {
    Canvas c(20, 10, kBack);
    c.fillRect({2, 3, 5, 6}, kBlack);
    EXPECT_EQ(c.pixel(2, 3), kBlack);
    EXPECT_EQ(c.pixel(4, 5), kBlack);
    EXPECT_EQ(c.pixel(5, 5), kBack);
    EXPECT_EQ(c.pixel(4, 6), kBack);
    c.fillRect({-5, -5, 100, 100}, kGrey);  // larger than the canvas
    EXPECT_EQ(c.pixel(0, 0), kGrey);
    EXPECT_EQ(c.pixel(19, 9), kGrey);
    c.setClip({0, 0, 10, 10});
    c.fillRect({0, 0, 20, 10}, kBlack);
    EXPECT_EQ(c.pixel(9, 0), kBlack);
    EXPECT_EQ(c.pixel(10, 0), kGrey);
    EXPECT_EQ(c.pixel(-1, 0), 0u);  // outside reads 0
}

TEST(Canvas, FrameRectDrawsAnOutlineInside) {
    Canvas c(10, 10, kBack);
    c.frameRect({1, 1, 9, 9}, kBlack);
    EXPECT_EQ(c.pixel(1, 1), kBlack);
    EXPECT_EQ(c.pixel(8, 8), kBlack);
    EXPECT_EQ(c.pixel(8, 4), kBlack);
    EXPECT_EQ(c.pixel(4, 4), kBack);
    EXPECT_EQ(c.pixel(9, 9), kBack);
}

// The loading screen's bar for a 640 x 480 mode: RoundRect (80, 60)-(2560, 200)
// with corners of 160 x 120, reaching far past the right edge.
TEST(Canvas, RoundRectAsTheLoadingBar) {
    Canvas c(640, 480, kBack);
    c.roundRect({80, 60, 2560, 200}, 160, 120, kGrey, kBlack);
    struct Case {
        int x, y;
        std::uint32_t colour;
    } cases[] = {
        {80, 130, kBlack},   // the left edge below the corners
        {81, 130, kGrey},    // inside
        {80, 62, kBack},     // the rounded corner leaves the top-left alone
        {160, 60, kBlack},   // the top edge where the corner ends
        {160, 61, kGrey},
        {400, 199, kBlack},  // the bottom edge is row 199: bottom is exclusive
        {400, 200, kBack},
        {639, 130, kGrey},   // the bar runs out of the screen
        {79, 130, kBack},
    };
    for (const Case& e : cases) EXPECT_EQ(c.pixel(e.x, e.y), e.colour) << e.x << "," << e.y;
}

TEST(Canvas, RoundRectOutlineIsClosed) {
    Canvas c(40, 30, kBack);
    c.roundRect({5, 5, 35, 25}, 12, 8, kGrey, kBlack);
    // Something is drawn: the middle is brush, the middle of each side is pen,
    // the corner of the bounding box lies outside the rounded corner.
    EXPECT_EQ(c.pixel(20, 15), kGrey);
    for (auto [x, y] : {std::pair{20, 5}, {20, 24}, {5, 15}, {34, 15}}) EXPECT_EQ(c.pixel(x, y), kBlack) << x << "," << y;
    EXPECT_EQ(c.pixel(5, 5), kBack);
    EXPECT_EQ(c.pixel(4, 15), kBack);
    EXPECT_EQ(c.pixel(35, 15), kBack);
    // Every brush pixel has four neighbours inside the figure (brush or pen).
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            if (c.pixel(x, y) != kGrey) continue;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                EXPECT_NE(c.pixel(x + dx, y + dy), kBack) << x << "," << y;
        }
}

TEST(Canvas, IconsBlendByTheirAlpha) {
    std::array<std::uint32_t, 32 * 32> icon{};
    icon[0] = 0xFFFF0000u;         // opaque red
    icon[1] = 0x80FFFFFFu;         // half white
    icon[2] = 0x00FFFFFFu;         // transparent
    Canvas c(64, 64, kBlack);
    c.drawIcon(10, 20, icon.data());
    EXPECT_EQ(c.pixel(10, 20), 0xFFFF0000u);
    EXPECT_EQ(c.pixel(11, 20), 0xFF808080u);
    EXPECT_EQ(c.pixel(12, 20), kBlack);
    c.drawIcon(50, 50, icon.data());  // partly outside: clipped, no harm
    EXPECT_EQ(c.pixel(50, 50), 0xFFFF0000u);
}

TEST(Canvas, TextDrawsInsideItsCell) {
    Canvas c(320, 60, kBack);
    int width = 0, height = 0;
    Canvas::textExtent("loading vorn & tuk", &width, &height);
    ASSERT_GT(width, 40);
    EXPECT_EQ(height, Canvas::kDefaultTextHeight);
    EXPECT_EQ(c.drawText(20, 10, "loading vorn & tuk", kBlack), width);
    int inked = 0, outside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 320; ++x) {
            if (c.pixel(x, y) == kBack) continue;
            const bool inCell = x >= 20 && x < 20 + width + Canvas::kDefaultTextHeight && y >= 10 && y < 26;
            (inCell ? inked : outside)++;
        }
    EXPECT_GT(inked, 50);
    EXPECT_EQ(outside, 0);
    c.drawText(300, 50, "cut off at the edges", kBlack);  // no harm past the edges
    EXPECT_EQ(c.drawText(0, 0, "", kBlack), 0);
}

}  // namespace
}  // namespace zemb::test
