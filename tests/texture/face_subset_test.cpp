// The embedded face is the Debian face cut down to the glyphs of Windows-1252
// at build time. Whatever the text operator draws must come out as the full
// face draws it: for every byte of the code page, the same outline and advance
// (what stb_truetype reads in the browser) and, hinted at the sizes the demo
// uses, the same pixels (what FreeType draws here). The expected images come
// from the full face, the font package's file, rendered in the test.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/font/cp1252.h"
#include "platform/font/embedded_font.h"

namespace zemb::test {
namespace {

// Where the build found the full face (cmake/zemb.cmake looks in the same folders).
std::string fullFacePath() {
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF"}) {
        const std::string path = std::string(dir) + "/" + kEmbeddedFontName;
        if (std::filesystem::exists(path)) return path;
    }
    return {};
}

class FaceSubsetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(FT_Init_FreeType(&library), 0);
        const std::string path = fullFacePath();
        ASSERT_FALSE(path.empty()) << kEmbeddedFontName << " not found";
        ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &full), 0);
        ASSERT_EQ(FT_New_Memory_Face(library, kEmbeddedFontData, static_cast<FT_Long>(kEmbeddedFontSize), 0, &kept), 0);
    }
    void TearDown() override {
        if (kept) FT_Done_Face(kept);
        if (full) FT_Done_Face(full);
        if (library) FT_Done_FreeType(library);
    }

    // A glyph as loaded with `flags`: its outline (font units when unscaled),
    // advance and, when rendered, its bitmap and where it sits.
    struct Glyph {
        std::vector<long> points;
        std::vector<int> tags, contours;
        long advance = 0;
        int left = 0, top = 0;
        unsigned width = 0, rows = 0;
        std::vector<unsigned char> pixels;
        bool operator==(const Glyph&) const = default;
    };

    static Glyph load(FT_Face face, unsigned char byte, FT_Int32 flags, bool render) {
        Glyph g;
        const FT_UInt index = FT_Get_Char_Index(face, toUnicode(byte));
        EXPECT_EQ(FT_Load_Glyph(face, index, flags), 0) << "byte " << int(byte);
        const FT_GlyphSlot slot = face->glyph;
        g.advance = slot->advance.x;
        const FT_Outline& o = slot->outline;
        for (int i = 0; i < o.n_points; ++i) {
            g.points.push_back(o.points[i].x);
            g.points.push_back(o.points[i].y);
            g.tags.push_back(o.tags[i]);
        }
        g.contours.assign(o.contours, o.contours + o.n_contours);
        if (render && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.width = slot->bitmap.width;
            g.rows = slot->bitmap.rows;
            for (unsigned row = 0; row < g.rows; ++row) {
                const unsigned char* line = slot->bitmap.buffer + static_cast<std::ptrdiff_t>(row) * slot->bitmap.pitch;
                g.pixels.insert(g.pixels.end(), line, line + g.width);
            }
        }
        return g;
    }

    // Sizes a face as the text rasterisers do: the Windows ascent + descent fill
    // `cellHeight` pixels, the em in whole 1/64 pixels.
    static void sizeForCell(FT_Face face, int cellHeight) {
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        ASSERT_NE(os2, nullptr);
        const double scale = cellHeight / double(os2->usWinAscent + os2->usWinDescent);
        const auto em = static_cast<FT_Long>(std::lround(scale * face->units_per_EM * 64.0));
        FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_NOMINAL, 0, em, 0, 0};
        ASSERT_EQ(FT_Request_Size(face, &request), 0);
    }

    // Name `id` of the Windows platform, English, as its UTF-16BE bytes.
    static std::string windowsName(FT_Face face, FT_UShort id) {
        for (FT_UInt i = 0, n = FT_Get_Sfnt_Name_Count(face); i < n; ++i) {
            FT_SfntName name;
            if (FT_Get_Sfnt_Name(face, i, &name) == 0 && name.platform_id == 3 && name.language_id == 0x409 &&
                name.name_id == id)
                return {reinterpret_cast<const char*>(name.string), name.string_len};
        }
        return {};
    }

    FT_Library library = nullptr;
    FT_Face full = nullptr;
    FT_Face kept = nullptr;
};

TEST_F(FaceSubsetTest, KeepsTheFacesNamesAndCellMetrics) {
    EXPECT_STREQ(kept->family_name, full->family_name);
    EXPECT_STREQ(kept->style_name, full->style_name);
    EXPECT_EQ(kept->units_per_EM, full->units_per_EM);
    const auto* a = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(kept, FT_SFNT_OS2));
    const auto* b = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(full, FT_SFNT_OS2));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->usWinAscent, b->usWinAscent);
    EXPECT_EQ(a->usWinDescent, b->usWinDescent);
    EXPECT_EQ(a->usWeightClass, b->usWeightClass);
    EXPECT_EQ(a->fsSelection, b->fsSelection);
    EXPECT_EQ(a->ulCodePageRange1, b->ulCodePageRange1) << "GDI picks the ANSI character set by it";
    // The Windows names, of which GDI looks the added face up by the family (1).
    for (const FT_UShort id : {1, 2, 4, 16, 17}) EXPECT_EQ(windowsName(kept, id), windowsName(full, id)) << "name " << id;
    // And it is a cut: far fewer glyphs than the full face.
    EXPECT_LT(kept->num_glyphs, full->num_glyphs / 4);
}

TEST_F(FaceSubsetTest, EveryCodePageByteHasTheFullFacesOutlineAndAdvance) {
    for (int byte = 0; byte < 256; ++byte) {
        const auto c = static_cast<unsigned char>(byte);
        SCOPED_TRACE("byte " + std::to_string(byte));
        const bool mapped = FT_Get_Char_Index(full, toUnicode(c)) != 0;
        EXPECT_EQ(FT_Get_Char_Index(kept, toUnicode(c)) != 0, mapped);
        const Glyph expected = load(full, c, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, false);
        EXPECT_TRUE(load(kept, c, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, false) == expected);
    }
}

TEST_F(FaceSubsetTest, HintedGlyphsDrawTheFullFacesPixels) {
    // The text operator's sizes: texture 9's 100-pixel cell, and smaller ones
    // where the face's instructions move the most.
    for (const int cell : {9, 12, 16, 24, 40, 100}) {
        sizeForCell(full, cell);
        sizeForCell(kept, cell);
        for (int byte = 0; byte < 256; ++byte) {
            const auto c = static_cast<unsigned char>(byte);
            const Glyph expected = load(full, c, FT_LOAD_DEFAULT, true);
            const Glyph got = load(kept, c, FT_LOAD_DEFAULT, true);
            EXPECT_TRUE(got == expected) << "byte " << byte << " in a " << cell << "-pixel cell";
        }
    }
}

}  // namespace
}  // namespace zemb::test
