// PNG output for the tools: 8-bit RGBA images (libpng; stb_image_write on Windows).
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>

namespace zemb {

// Writes a width × height image of RGBA bytes (row 0 first, 4 bytes per pixel,
// no padding) to `path` as an 8-bit RGBA PNG. On failure returns false and, if
// `error` is given, stores a one-line reason.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba,
              std::string* error = nullptr);

// Converts `count` pixels stored blue, green, red, alpha (the texture layout) to
// red, green, blue, alpha; `rgba` receives 4 × count bytes. With `opaque` every
// alpha byte becomes 255. (Here, for every PNG writer: libpng's, stb's.)
inline void bgraToRgba(const std::uint8_t* bgra, std::uint8_t* rgba, std::size_t count, bool opaque = false) {
    for (std::size_t i = 0; i < count; ++i) {
        rgba[4 * i + 0] = bgra[4 * i + 2];
        rgba[4 * i + 1] = bgra[4 * i + 1];
        rgba[4 * i + 2] = bgra[4 * i + 0];
        rgba[4 * i + 3] = opaque ? 255 : bgra[4 * i + 3];
    }
}

}  // namespace zemb
