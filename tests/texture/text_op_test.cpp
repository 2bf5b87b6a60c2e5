// TextOp and the font rasteriser, on the embedded face.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/font/embedded_font.h"
#include "platform/font/text_rasteriser.h"
#include "texture_test_support.h"

namespace zemb::test {
namespace {

using TextOpTest = TextureTest;

struct Box {
    int left = 256, top = 256, right = -1, bottom = -1;
};

Box inkBox(int slot) {
    Box box;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            if (pixelAt(slot, x, y) != 0) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

TEST_F(TextOpTest, TestsUseTheEmbeddedFace) {
    const FaceInfo face = activeFace();
    EXPECT_TRUE(face.embedded);
    EXPECT_EQ(face.family, "DejaVu Sans");
    EXPECT_EQ(face.style, "Condensed Bold");
    EXPECT_GT(kEmbeddedFontSize, 20000u);  // a real face: its Windows-1252 glyphs are about 30 KB
}

// The glyph colour blended toward black by the coverage c: round(colour * c / 255).
std::uint32_t blended(int r, int g, int b, int coverage) {
    const auto scale = [coverage](int channel) {
        return static_cast<std::uint32_t>(std::lround(channel * coverage / 255.0));
    };
    return packPixel(0, scale(r), scale(g), scale(b));
}

// Every pixel is the colour (three different channels, so a swap shows)
// scaled by the rasteriser's coverage at that pixel, with alpha 0; the
// previous content (opaque white) is gone everywhere.
TEST_F(TextOpTest, ReplacesTheWholeSlotWithTheCoverageBlend) {
    struct Case {
        std::string text;
        int x, y, height, r, g, b;
    };
    const Case cases[] = {{"ZEMB", 20, 30, 40, 255, 200, 100}, {"Vindra zemb \x80\xe9", 8, 100, 48, 250, 180, 40},
                          {"qj", 200, 3, 90, 7, 77, 177}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fillSlot(0, 0xFFFFFFFFu);
        run(textRecord(0, c.text, c.x, c.y, c.height, c.r, c.g, c.b));
        std::vector<std::uint8_t> coverage(kPixelCount, 0);
        ASSERT_TRUE(rasteriseText({c.text, c.x, c.y, c.height}, coverage.data(), 256, 256));
        int wrong = 0, full = 0, partial = 0;
        for (int i = 0; i < kPixelCount; ++i) {
            if (imageSlot(0).pixels[i] != blended(c.r, c.g, c.b, coverage[i])) ++wrong;
            full += coverage[i] == 255;
            partial += coverage[i] > 0 && coverage[i] < 255;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(full, 100);    // solid glyph interiors carry the colour itself
        EXPECT_GT(partial, 50);  // and antialiased edges the blend
    }
}

TEST_F(TextOpTest, CellTopLeftAndHeightPlaceTheText) {
    run(textRecord(0, "HE", 20, 30, 40, 255, 255, 255));
    const Box box = inkBox(0);
    EXPECT_GE(box.left, 20);
    EXPECT_LE(box.left, 24);
    EXPECT_GE(box.top, 30);
    EXPECT_LE(box.bottom, 30 + 40);
    // Capitals fill most of the ascent: well over half the cell.
    EXPECT_GT(box.bottom - box.top, 20);
}

TEST_F(TextOpTest, TextIsCutAtTheEdgesNotWrapped) {
    run(textRecord(0, "WWWWWWWWWWWWWWWWWWWW", 200, 230, 60, 255, 255, 255));
    const Box box = inkBox(0);
    EXPECT_GE(box.left, 200);
    EXPECT_GE(box.top, 230);
    EXPECT_EQ(box.right, 255);
    EXPECT_EQ(box.bottom, 255);
}

// A text longer than 255 characters is cut after the 255th. The height is
// the largest at which 255 narrow characters leave room on the row and the
// 255th, a "W", still leaves ink: a 256th character would be drawn there too.
TEST_F(TextOpTest, TextLongerThan255IsCut) {
    const std::string narrow(254, ' ');
    int height = 0;
    for (int h = 40; h >= 1 && height == 0; --h) {
        if (textWidth(narrow + " ", h) + textWidth("WW", h) >= 250) continue;
        run(textRecord(0, narrow + "W", 0, 0, h, 255, 255, 255));
        if (inkBox(0).right >= 0) height = h;
    }
    if (height == 0) GTEST_SKIP() << kTextRasteriserName << " draws no 255th character inside the image";
    run(textRecord(0, narrow + " W", 0, 0, height, 255, 255, 255));  // the W is the 256th
    EXPECT_EQ(inkBox(0).right, -1) << "the 256th character is drawn at height " << height;
}

TEST_F(TextOpTest, ZeroByteEndsTheText) {
    run(textRecord(0, "AB", 10, 10, 30, 255, 255, 255));
    const std::uint64_t ab = slotHash(0);
    run(textRecord(0, std::string("AB\0CD", 5), 10, 10, 30, 255, 255, 255));
    EXPECT_EQ(slotHash(0), ab);
}

TEST_F(TextOpTest, EmptyTextAndZeroHeightGiveTransparentBlack) {
    fillSlot(0, 0xFFFFFFFFu);
    run(textRecord(0, "", 0, 0, 30, 255, 255, 255));
    EXPECT_EQ(slotHash(0), slotHash(1));
    fillSlot(0, 0xFFFFFFFFu);
    run(textRecord(0, "abc", 0, 0, 0, 255, 255, 255));
    EXPECT_EQ(slotHash(0), slotHash(1));
}

// Change detector only: the antialiased pixels are the rasteriser's own, so
// any change of its output shows here (the checks above give the reasons).
TEST_F(TextOpTest, ChangeDetectorHash) {
    const std::map<std::string, std::uint64_t> expected = {
        {"freetype", 0xD90EEA0B1877F7A8ull},
        {"gdi", 0x7F91405D3B46B189ull},  // as Wine's GDI draws it, where the Windows tests run
    };
    ASSERT_EQ(expected.count(kTextRasteriserName), 1u) << "no hash for " << kTextRasteriserName;
    run(textRecord(2, "Vindra zemb \x80\xe9", 8, 100, 48, 250, 180, 40));
    EXPECT_EQ(slotHash(2), expected.at(kTextRasteriserName));
}

// The two 8-bit characters (Windows-1252 euro sign and e acute) are drawn:
// each adds ink of its own width.
TEST_F(TextOpTest, HighCharactersAreDrawn) {
    run(textRecord(0, "e", 10, 10, 40, 255, 255, 255));
    const int plain = inkBox(0).right;
    run(textRecord(0, "e\x80\xe9", 10, 10, 40, 255, 255, 255));
    EXPECT_GT(inkBox(0).right, plain + 10);
    EXPECT_LT(inkBox(0).top, 20);  // the accent sits above the x-height
}

TEST(TextRasteriser, WidthGrowsWithTextAndHeight) {
    setFaceChoice(FaceChoice::EmbeddedOnly);
    EXPECT_EQ(textWidth("", 20), 0);
    EXPECT_GT(textWidth("go", 20), 0);
    EXPECT_GT(textWidth("gogo", 20), textWidth("go", 20));
    EXPECT_GT(textWidth("go", 40), textWidth("go", 20));
}

}  // namespace
}  // namespace zemb::test
