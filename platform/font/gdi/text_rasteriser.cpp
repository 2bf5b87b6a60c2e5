// The text rasteriser on Windows: GDI draws the text, antialiased, white on
// black into a DIB section the size of the mask, and the mask takes each
// pixel's value as coverage. The face is the system's "Impact" when GDI has
// it, else the embedded face, added to this process only with
// AddFontMemResourceEx. A font asked for with a positive height is sized so
// that its cell (the Windows ascent + descent) is that many pixels: the cell
// height of the other rasterisers. The bytes are Windows-1252: the fonts are
// made with ANSI_CHARSET, whose code page GDI's ...A functions use.
#include "platform/font/text_rasteriser.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/font/embedded_font.h"
#include "platform/font/face_choice.h"
#include "platform/font/font_tables.h"

namespace zemb {

namespace {

constexpr char kImpact[] = "Impact";

// The table `tag` of the font selected into `dc`; empty when it has none.
std::vector<unsigned char> selectedFontTable(HDC dc, const char* tag) {
    const DWORD name = DWORD(tag[0]) | DWORD(tag[1]) << 8 | DWORD(tag[2]) << 16 | DWORD(tag[3]) << 24;
    const DWORD size = ::GetFontData(dc, name, 0, nullptr, 0);
    if (size == GDI_ERROR || size == 0) return {};
    std::vector<unsigned char> table(size);
    if (::GetFontData(dc, name, 0, table.data(), size) != size) return {};
    return table;
}

// UTF-16BE as UTF-8 (characters of the basic plane).
std::string fromUtf16Be(const unsigned char* text, std::size_t bytes) {
    std::string out;
    for (std::size_t i = 0; i + 1 < bytes; i += 2) {
        const unsigned c = readU16(text + i);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Name `id` of a name table, in Windows' Unicode records (US English first); "" when absent.
std::string fontName(const std::vector<unsigned char>& table, unsigned id) {
    if (table.size() < 6) return {};
    const unsigned count = readU16(table.data() + 2), strings = readU16(table.data() + 4);
    std::string any;
    for (unsigned i = 0; i < count && 6 + 12 * (i + 1) <= table.size(); ++i) {
        const unsigned char* record = table.data() + 6 + 12 * i;
        if (readU16(record) != 3 || readU16(record + 6) != id) continue;  // Windows platform, this name
        const unsigned encoding = readU16(record + 2), language = readU16(record + 4);
        const std::size_t length = readU16(record + 8), offset = strings + readU16(record + 10);
        if ((encoding != 0 && encoding != 1) || offset + length > table.size()) continue;
        const std::string name = fromUtf16Be(table.data() + offset, length);
        if (language == 0x409) return name;
        if (any.empty()) any = name;
    }
    return any;
}

// The family and style a face calls itself: the typographic names when it has them.
void describeFace(const std::vector<unsigned char>& names, FaceInfo& info) {
    info.family = fontName(names, 16);
    if (info.family.empty()) info.family = fontName(names, 1);
    info.style = fontName(names, 17);
    if (info.style.empty()) info.style = fontName(names, 2);
}

// The file of an installed face, from the registry's list of fonts ("" when not listed).
std::string installedFontFile(const std::string& listedName) {
    char file[MAX_PATH] = {};
    DWORD size = sizeof file;
    if (::RegGetValueA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts",
                       listedName.c_str(), RRF_RT_REG_SZ, nullptr, file, &size) != ERROR_SUCCESS)
        return {};
    const std::string name = file;
    if (name.find_first_of("\\/:") != std::string::npos) return name;
    char windows[MAX_PATH] = {};
    const UINT length = ::GetWindowsDirectoryA(windows, sizeof windows);
    if (length == 0 || length >= sizeof windows) return name;
    return std::string(windows) + "\\Fonts\\" + name;
}

// The loaded face, process-wide: what to ask GDI for, its fonts by cell height,
// and the memory DC and DIB section the text is drawn into.
struct FaceState {
    std::mutex mutex;
    FaceChoice choice = FaceChoice::SystemImpactFirst;
    bool loaded = false;  // the face was looked for (found or not)
    bool usable = false;
    std::string gdiName;  // the name GDI knows the face by
    LONG weight = FW_NORMAL;
    BYTE italic = FALSE;
    HANDLE memoryFont = nullptr;  // the embedded face while it is added
    std::map<int, HFONT> fonts;
    FaceInfo info;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ firstBitmap = nullptr;  // the DC's own, selected back before ours is deleted
    std::uint8_t* pixels = nullptr;  // 32-bit pixels, top row first
    int bitmapWidth = 0, bitmapHeight = 0;
};

FaceState& state() {
    static FaceState s;
    return s;
}

HFONT createFont(const std::string& name, int cellHeight, LONG weight, BYTE italic) {
    LOGFONTA font{};
    font.lfHeight = cellHeight;  // positive: the cell height
    font.lfWeight = weight;
    font.lfItalic = italic;
    font.lfCharSet = ANSI_CHARSET;
    font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = ANTIALIASED_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    std::strncpy(font.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    return ::CreateFontIndirectA(&font);
}

// Selects a font of face `name` into the DC and tells whether GDI gave that
// face (and not a substitute); the caller deletes the font.
bool selectsFace(HDC dc, HFONT font, const std::string& name) {
    if (!font || !::SelectObject(dc, font)) return false;
    char face[LF_FACESIZE] = {};
    return ::GetTextFaceA(dc, LF_FACESIZE, face) > 0 && ::lstrcmpiA(face, name.c_str()) == 0;
}

// The system's Impact, if GDI has it; caller holds the mutex.
bool loadSystemImpact(FaceState& s) {
    const HFONT font = createFont(kImpact, 32, FW_NORMAL, FALSE);
    const bool found = selectsFace(s.dc, font, kImpact);
    if (found) {
        describeFace(selectedFontTable(s.dc, "name"), s.info);
        s.info.embedded = false;
        s.info.path = installedFontFile(std::string(kImpact) + " (TrueType)");
        s.gdiName = kImpact;
        s.weight = FW_NORMAL;
        s.italic = FALSE;
    }
    ::SelectObject(s.dc, ::GetStockObject(SYSTEM_FONT));
    if (font) ::DeleteObject(font);
    return found;
}

// The embedded face, added for this process only; caller holds the mutex.
bool loadEmbedded(FaceState& s) {
    const std::vector<unsigned char> names = fontTable(kEmbeddedFontData, kEmbeddedFontSize, "name");
    const std::vector<unsigned char> os2 = fontTable(kEmbeddedFontData, kEmbeddedFontSize, "OS/2");
    const std::string gdiName = fontName(names, 1);
    if (gdiName.empty()) return false;
    if (!s.memoryFont) {
        DWORD faces = 0;
        s.memoryFont = ::AddFontMemResourceEx(const_cast<unsigned char*>(kEmbeddedFontData),
                                              static_cast<DWORD>(kEmbeddedFontSize), nullptr, &faces);
        if (!s.memoryFont) return false;
    }
    s.gdiName = gdiName;
    s.weight = os2.size() >= 6 ? LONG(readU16(os2.data() + 4)) : FW_NORMAL;  // usWeightClass
    s.italic = os2.size() >= 64 && (readU16(os2.data() + 62) & 1) ? TRUE : FALSE;  // fsSelection
    const HFONT font = createFont(s.gdiName, 32, s.weight, s.italic);
    const bool found = selectsFace(s.dc, font, s.gdiName);
    ::SelectObject(s.dc, ::GetStockObject(SYSTEM_FONT));
    if (font) ::DeleteObject(font);
    if (!found) return false;
    describeFace(names, s.info);
    s.info.embedded = true;
    s.info.path.clear();
    return true;
}

// Looks for the face of the current choice once; caller holds the mutex.
bool loadFace(FaceState& s) {
    if (s.loaded) return s.usable;
    s.loaded = true;
    s.info = {};
    if (!s.dc) s.dc = ::CreateCompatibleDC(nullptr);
    if (!s.dc) return s.usable = false;
    s.usable = (s.choice == FaceChoice::SystemImpactFirst && loadSystemImpact(s)) || loadEmbedded(s);
    if (!s.usable) s.info = {};
    return s.usable;
}

// Forgets the face and its fonts (the embedded face stays added); caller holds the mutex.
void unloadFace(FaceState& s) {
    for (auto& [height, font] : s.fonts) ::DeleteObject(font);
    s.fonts.clear();
    s.loaded = s.usable = false;
    s.info = {};
}

// The face's font of `cellHeight` selected into the DC; false when GDI has none.
bool selectFont(FaceState& s, int cellHeight) {
    HFONT& font = s.fonts[cellHeight];
    if (!font) font = createFont(s.gdiName, cellHeight, s.weight, s.italic);
    return font && ::SelectObject(s.dc, font);
}

// A DIB section of width x height selected into the DC, all black.
bool prepareBitmap(FaceState& s, int width, int height) {
    if (s.bitmap && (s.bitmapWidth != width || s.bitmapHeight != height)) {
        ::SelectObject(s.dc, s.firstBitmap);
        ::DeleteObject(s.bitmap);
        s.bitmap = nullptr;
    }
    if (!s.bitmap) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        s.bitmap = ::CreateDIBSection(s.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!s.bitmap) return false;
        s.pixels = static_cast<std::uint8_t*>(bits);
        s.bitmapWidth = width, s.bitmapHeight = height;
    }
    const HGDIOBJ previous = ::SelectObject(s.dc, s.bitmap);
    if (!s.firstBitmap) s.firstBitmap = previous;
    ::GdiFlush();
    std::memset(s.pixels, 0, static_cast<std::size_t>(width) * height * 4);
    return true;
}

}  // namespace

const char* const kTextRasteriserName = "gdi";

void setFaceChoice(FaceChoice choice) { changeFaceChoice(state(), choice, unloadFace); }

FaceInfo activeFace() { return loadedFaceInfo(state(), loadFace); }

bool rasteriseText(const TextRun& run, std::uint8_t* coverage, int width, int height) {
    FaceState& s = state();
    std::lock_guard lock(s.mutex);
    if (!loadFace(s)) return false;
    if (run.cellHeight <= 0 || run.text.empty() || width <= 0 || height <= 0) return true;
    if (!prepareBitmap(s, width, height) || !selectFont(s, run.cellHeight)) return false;
    ::SetTextColor(s.dc, RGB(255, 255, 255));
    ::SetBkMode(s.dc, TRANSPARENT);
    ::SetTextAlign(s.dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    ::TextOutA(s.dc, run.x, run.y, run.text.data(), static_cast<int>(run.text.size()));
    ::GdiFlush();
    // White text on black: any channel is the coverage (green, the middle byte of B, G, R, X).
    const std::size_t count = static_cast<std::size_t>(width) * height;
    for (std::size_t i = 0; i < count; ++i) coverage[i] = std::max(coverage[i], s.pixels[4 * i + 1]);
    return true;
}

int textWidth(std::string_view text, int cellHeight) {
    FaceState& s = state();
    std::lock_guard lock(s.mutex);
    if (!loadFace(s) || cellHeight <= 0 || text.empty() || !selectFont(s, cellHeight)) return 0;
    SIZE size{};
    if (!::GetTextExtentPoint32A(s.dc, text.data(), static_cast<int>(text.size()), &size)) return 0;
    return size.cx;
}

}  // namespace zemb
