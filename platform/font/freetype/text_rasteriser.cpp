#include "platform/font/text_rasteriser.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <mutex>
#include <strings.h>

#include "platform/font/cp1252.h"
#include "platform/font/embedded_font.h"
#include "platform/font/face_choice.h"

namespace zemb {

namespace {

// The loaded face, process-wide.
struct FaceState {
    std::mutex mutex;
    FaceChoice choice = FaceChoice::SystemImpactFirst;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FaceInfo info;
};

FaceState& state() {
    static FaceState s;
    return s;
}

// File and index of a system font whose family is exactly "Impact", if any.
// Fontconfig is set up for the one lookup and released after it (FcFini), so
// that nothing it allocated outlives the call.
bool lookUpSystemImpact(std::string& path, int& index) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Impact"));
    if (!pattern) return false;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    bool found = FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                 FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                 strcasecmp(reinterpret_cast<const char*>(family), "Impact") == 0;
    if (found) {
        path = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    }
    FcPatternDestroy(match);
    return found;
}

bool findSystemImpact(std::string& path, int& index) {
    if (!FcInit()) return false;
    const bool found = lookUpSystemImpact(path, index);
    FcFini();
    return found;
}

// Loads the face for the current choice once; caller holds the mutex.
FT_Face loadFace(FaceState& s) {
    if (s.face) return s.face;
    if (!s.library && FT_Init_FreeType(&s.library) != 0) return nullptr;
    std::string path;
    int index = 0;
    if (s.choice == FaceChoice::SystemImpactFirst && findSystemImpact(path, index) &&
        FT_New_Face(s.library, path.c_str(), index, &s.face) == 0) {
        s.info = {s.face->family_name ? s.face->family_name : "", s.face->style_name ? s.face->style_name : "",
                  false, path};
        return s.face;
    }
    s.face = nullptr;
    if (FT_New_Memory_Face(s.library, kEmbeddedFontData, static_cast<FT_Long>(kEmbeddedFontSize), 0, &s.face) != 0) {
        s.face = nullptr;
        return nullptr;
    }
    s.info = {s.face->family_name ? s.face->family_name : "", s.face->style_name ? s.face->style_name : "", true, ""};
    return s.face;
}

// Forgets the face; caller holds the mutex.
void unloadFace(FaceState& s) {
    if (s.face) FT_Done_Face(s.face);
    s.face = nullptr;
    s.info = {};
}

// Ascent and descent of the text cell in font units (the Windows metrics,
// which define the cell height of a TrueType face).
void cellMetrics(FT_Face face, double& ascent, double& descent) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
    } else {
        ascent = face->ascender;
        descent = -face->descender;
    }
}

// Sizes the face so that ascent + descent is `cellHeight` pixels; returns the
// baseline's distance from the cell top in pixels.
int sizeFace(FT_Face face, int cellHeight) {
    double ascent = 0, descent = 0;
    cellMetrics(face, ascent, descent);
    const double scale = cellHeight / (ascent + descent);
    const auto emHeight = static_cast<FT_Long>(std::lround(scale * face->units_per_EM * 64.0));
    FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_NOMINAL, 0, std::max<FT_Long>(emHeight, 1), 0, 0};
    FT_Request_Size(face, &request);
    return static_cast<int>(std::lround(ascent * scale));
}

// Copies a rendered glyph's coverage into the mask, keeping the larger value.
void blitGlyph(const FT_Bitmap& bitmap, int left, int top, std::uint8_t* coverage, int width, int height) {
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int y = top + static_cast<int>(row);
        if (y < 0 || y >= height) continue;
        const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = left + static_cast<int>(column);
            if (x < 0 || x >= width) continue;
            std::uint8_t& target = coverage[static_cast<std::size_t>(y) * width + x];
            target = std::max(target, static_cast<std::uint8_t>(source[column]));
        }
    }
}

// Walks the glyphs of `text`; `draw` is called with each rendered glyph and
// its pen position. Returns the final pen x in pixels relative to the start.
template <class Draw>
int layOut(FT_Face face, std::string_view text, Draw draw) {
    FT_Pos pen = 0;  // 26.6
    for (unsigned char c : text) {
        const FT_UInt glyph = FT_Get_Char_Index(face, toUnicode(c));
        if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0) continue;
        draw(face->glyph, pen);
        pen += face->glyph->advance.x;
    }
    return static_cast<int>((pen + 32) >> 6);
}

}  // namespace

const char* const kTextRasteriserName = "freetype";

void setFaceChoice(FaceChoice choice) { changeFaceChoice(state(), choice, unloadFace); }

FaceInfo activeFace() { return loadedFaceInfo(state(), loadFace); }

bool rasteriseText(const TextRun& run, std::uint8_t* coverage, int width, int height) {
    FaceState& s = state();
    std::lock_guard lock(s.mutex);
    FT_Face face = loadFace(s);
    if (!face) return false;
    if (run.cellHeight <= 0 || run.text.empty()) return true;
    const int baseline = run.y + sizeFace(face, run.cellHeight);
    layOut(face, run.text, [&](FT_GlyphSlot slot, FT_Pos pen) {
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
        const int left = run.x + static_cast<int>((pen + 32) >> 6) + slot->bitmap_left;
        blitGlyph(slot->bitmap, left, baseline - slot->bitmap_top, coverage, width, height);
    });
    return true;
}

int textWidth(std::string_view text, int cellHeight) {
    FaceState& s = state();
    std::lock_guard lock(s.mutex);
    FT_Face face = loadFace(s);
    if (!face || cellHeight <= 0) return 0;
    sizeFace(face, cellHeight);
    return layOut(face, text, [](FT_GlyphSlot, FT_Pos) {});
}

}  // namespace zemb
