// TextOp and the font rasteriser, on the embedded face.
#include <algorithm>
#include <map>
#include <string>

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

TEST_F(TextOpTest, ReplacesTheWholeSlotWithZeroAlpha) {
    fillSlot(0, 0xFFFFFFFFu);
    run(textRecord(0, "ZEMB", 20, 30, 40, 255, 200, 100));
    int full = 0;
    for (std::uint32_t p : imageSlot(0).pixels) {
        ASSERT_EQ(alphaOf(p), 0);
        ASSERT_LE(redOf(p), 255);
        ASSERT_LE(greenOf(p), 200);
        ASSERT_LE(blueOf(p), 100);
        if (p == packPixel(0, 255, 200, 100)) ++full;
    }
    EXPECT_GT(full, 100);  // solid glyph interiors carry the colour itself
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

TEST_F(TextOpTest, TextLongerThan255IsCut) {
    const std::string text(300, 'I');
    run(textRecord(0, text, 0, 0, 12, 255, 255, 255));
    const std::uint64_t cut = slotHash(0);
    run(textRecord(0, text.substr(0, 255), 0, 0, 12, 255, 255, 255));
    EXPECT_EQ(slotHash(0), cut);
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

// The antialiased pixels are the rasteriser's own: each has its bytes pinned.
TEST_F(TextOpTest, StableHash) {
    const std::map<std::string, std::uint64_t> expected = {
        {"freetype", 0xD90EEA0B1877F7A8ull},
        {"gdi", 0x7F91405D3B46B189ull},  // as Wine's GDI draws it, where the Windows tests run
    };
    ASSERT_EQ(expected.count(kTextRasteriserName), 1u) << "no hash for " << kTextRasteriserName;
    run(textRecord(2, "Vindra zemb \x80\xe9", 8, 100, 48, 250, 180, 40));
    EXPECT_EQ(slotHash(2), expected.at(kTextRasteriserName));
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
