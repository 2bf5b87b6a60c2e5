// PNG output: 8-bit RGBA images, each row filtered with the same PNG filter and
// the whole compressed at once (libdeflate, or zlib on Windows: deflate.h),
// chosen for speed (capture frames) at sizes close to libpng's defaults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zemb {

struct Deflater;

// Encodes images to PNG, keeping its compressor and buffers from one image to
// the next (one per thread: it is not shared).
class PngEncoder {
public:
    PngEncoder();
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // The bytes of a PNG file of a width × height image of RGBA bytes (row 0
    // first, 4 bytes per pixel, no padding); valid until the next call. Empty
    // when the size is invalid or memory runs out.
    const std::vector<std::uint8_t>& encode(int width, int height, const std::uint8_t* rgba);
    // Encodes the image into the file `path`. On failure returns false and, if
    // `error` is given, stores a one-line reason.
    bool write(const std::string& path, int width, int height, const std::uint8_t* rgba,
               std::string* error = nullptr);

private:
    Deflater* deflater_ = nullptr;
    std::vector<std::uint8_t> filtered_;
    std::vector<std::uint8_t> file_;
};

// Writes a width × height image of RGBA bytes (row 0 first, 4 bytes per pixel,
// no padding) to `path` as an 8-bit RGBA PNG. On failure returns false and, if
// `error` is given, stores a one-line reason.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba,
              std::string* error = nullptr);

// Converts `count` pixels stored blue, green, red, alpha (the texture layout) to
// red, green, blue, alpha; `rgba` receives 4 × count bytes. With `opaque` every
// alpha byte becomes 255.
inline void bgraToRgba(const std::uint8_t* bgra, std::uint8_t* rgba, std::size_t count, bool opaque = false) {
    for (std::size_t i = 0; i < count; ++i) {
        rgba[4 * i + 0] = bgra[4 * i + 2];
        rgba[4 * i + 1] = bgra[4 * i + 1];
        rgba[4 * i + 2] = bgra[4 * i + 0];
        rgba[4 * i + 3] = opaque ? 255 : bgra[4 * i + 3];
    }
}

}  // namespace zemb
