// The text rasteriser in the browser build: stb_truetype with the same
// embedded face as the desktop build's FreeType fallback (there is no FreeType
// and no system font here). Same cell metrics and layout rules: the face is
// sized so that the Windows ascent + descent fill the cell height, the
// baseline lies at the scaled ascent, and advances are whole pixels.
#include "platform/font/text_rasteriser.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/font/cp1252.h"
#include "platform/font/embedded_font.h"
#include "platform/font/font_tables.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>  // Debian libstb-dev
#pragma GCC diagnostic pop

namespace zemb {

namespace {

struct Face {
    bool loaded = false;
    stbtt_fontinfo info{};
    double ascent = 0, descent = 0;  // the cell metrics in font units
    FaceInfo description;
};

// The OS/2 table's usWinAscent and usWinDescent, if the face has them.
bool windowsMetrics(const unsigned char* font, std::size_t size, double& ascent, double& descent) {
    const std::vector<unsigned char> os2 = fontTable(font, size, "OS/2");
    if (os2.size() < 78) return false;
    ascent = readU16(os2.data() + 74);
    descent = readU16(os2.data() + 76);
    return ascent + descent > 0;
}

std::string nameString(const stbtt_fontinfo& info, int id) {
    int length = 0;
    const char* utf16 = stbtt_GetFontNameString(&info, &length, STBTT_PLATFORM_ID_MICROSOFT,
                                                STBTT_MS_EID_UNICODE_BMP, STBTT_MS_LANG_ENGLISH, id);
    std::string text;
    for (int i = 0; utf16 && i + 1 < length; i += 2)
        if (utf16[i] == 0) text += utf16[i + 1];  // the ASCII part of UTF-16BE
    return text;
}

Face& face() {
    static Face f;
    if (f.loaded) return f;
    const int offset = stbtt_GetFontOffsetForIndex(kEmbeddedFontData, 0);
    if (offset < 0 || !stbtt_InitFont(&f.info, kEmbeddedFontData, offset)) return f;
    if (!windowsMetrics(kEmbeddedFontData, kEmbeddedFontSize, f.ascent, f.descent)) {
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
        f.ascent = ascent;
        f.descent = -descent;
    }
    f.description = {nameString(f.info, 1), nameString(f.info, 2), true, ""};
    f.loaded = true;
    return f;
}

// The scale for a cell of `cellHeight` pixels, the face sized by whole 1/64 pixels as FreeType is.
float scaleFor(const Face& f, int cellHeight, int* baseline) {
    const double cellScale = cellHeight / (f.ascent + f.descent);
    if (baseline) *baseline = static_cast<int>(std::lround(f.ascent * cellScale));
    const double unitsPerEm = 1.0 / stbtt_ScaleForMappingEmToPixels(&f.info, 1.0f);
    const double pixelsPerEm = std::max(1.0, std::round(cellScale * unitsPerEm * 64.0)) / 64.0;
    return stbtt_ScaleForMappingEmToPixels(&f.info, static_cast<float>(pixelsPerEm));
}

// Walks the glyphs; `draw` gets each codepoint and its pen x. Returns the advance width.
template <class Draw>
int layOut(const Face& f, std::string_view text, float scale, Draw draw) {
    int pen = 0;
    for (unsigned char c : text) {
        const int codepoint = static_cast<int>(toUnicode(c));
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&f.info, codepoint, &advance, &bearing);
        draw(codepoint, pen);
        pen += static_cast<int>(std::lround(advance * scale));
    }
    return pen;
}

}  // namespace

const char* const kTextRasteriserName = "stb_truetype";

void setFaceChoice(FaceChoice) {}  // only the embedded face exists here

FaceInfo activeFace() { return face().description; }

bool rasteriseText(const TextRun& run, std::uint8_t* coverage, int width, int height) {
    const Face& f = face();
    if (!f.loaded) return false;
    if (run.cellHeight <= 0 || run.text.empty()) return true;
    int baseline = 0;
    const float scale = scaleFor(f, run.cellHeight, &baseline);
    baseline += run.y;
    std::vector<unsigned char> glyph;
    layOut(f, run.text, scale, [&](int codepoint, int pen) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(&f.info, codepoint, scale, scale, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        if (w <= 0 || h <= 0) return;
        glyph.assign(static_cast<std::size_t>(w) * h, 0);
        stbtt_MakeCodepointBitmap(&f.info, glyph.data(), w, h, w, scale, scale, codepoint);
        for (int row = 0; row < h; ++row) {
            const int y = baseline + y0 + row;
            if (y < 0 || y >= height) continue;
            for (int column = 0; column < w; ++column) {
                const int x = run.x + pen + x0 + column;
                if (x < 0 || x >= width) continue;
                std::uint8_t& target = coverage[static_cast<std::size_t>(y) * width + x];
                target = std::max(target, glyph[static_cast<std::size_t>(row) * w + column]);
            }
        }
    });
    return true;
}

int textWidth(std::string_view text, int cellHeight) {
    const Face& f = face();
    if (!f.loaded || cellHeight <= 0) return 0;
    return layOut(f, text, scaleFor(f, cellHeight, nullptr), [](int, int) {});
}

}  // namespace zemb
