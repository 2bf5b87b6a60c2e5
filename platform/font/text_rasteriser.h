// Text rasteriser (FreeType on Linux, GDI on Windows, stb_truetype in the
// browser): antialiased single-line text into an 8-bit coverage mask. The
// face is a system font of family "Impact" when the system has one, else a
// condensed bold face embedded in the program, so that nothing is read from
// disk unless the system offers Impact. Safe to call from any thread (calls
// are serialised).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zemb {

// The rasteriser: "freetype", "gdi" or "stb_truetype". Each draws the same
// face at the same places and sizes; the antialiased pixels are its own.
extern const char* const kTextRasteriserName;

// Which face the rasteriser uses.
enum class FaceChoice {
    SystemImpactFirst,  // the system's "Impact" if present, else the embedded face
    EmbeddedOnly,       // always the embedded face (tests pin it this way)
};

// Selects the face for the following calls (default SystemImpactFirst).
void setFaceChoice(FaceChoice choice);

// What the rasteriser is using.
struct FaceInfo {
    std::string family;  // "Impact", "DejaVu Sans", ...
    std::string style;   // "Condensed Bold", ...
    bool embedded = false;
    std::string path;    // file of a system face; empty when embedded
};
// The face in use (loads it on first call); family empty if none could be loaded.
FaceInfo activeFace();

// One line of text. The characters are 8-bit, Windows-1252.
struct TextRun {
    std::string text;
    int x = 0, y = 0;     // top-left corner of the text cell
    int cellHeight = 0;   // ascent + descent in pixels
};

// Draws `run` into `coverage` (width × height bytes, row 0 first): each pixel
// becomes the larger of its value and the glyph coverage 0..255. Text past
// the edges is cut off, not wrapped. Returns false when no face could be loaded.
bool rasteriseText(const TextRun& run, std::uint8_t* coverage, int width, int height);

// Advance width in pixels of `text` at `cellHeight`.
int textWidth(std::string_view text, int cellHeight);

}  // namespace zemb
