#include "platform/image/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace zemb {

namespace {

// libpng reports errors through longjmp; the message is kept for the caller.
struct PngErrorState {
    std::string message;
};

void onPngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
    if (state) state->message = message ? message : "libpng error";
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

bool fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

// Writes the rows; false (with state.message set) if libpng failed.
bool writeRows(std::FILE* file, int width, int height, const std::uint8_t* rgba, PngErrorState& state) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onPngError, onPngWarning);
    if (!png) {
        state.message = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(rgba + static_cast<std::size_t>(y) * width * 4);
    bool ok = false;
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        ok = true;
    } else if (!info) {
        state.message = "out of memory";
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return ok;
}

}  // namespace

bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba, std::string* error) {
    if (width <= 0 || height <= 0 || width > 1000000 || height > 1000000 || !rgba)
        return fail(error, "invalid image size " + std::to_string(width) + "x" + std::to_string(height));
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return fail(error, "cannot write " + path + ": " + std::strerror(errno));
    PngErrorState state;
    bool ok = writeRows(file, width, height, rgba, state);
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        state.message = std::strerror(errno);
    }
    if (!ok) {
        std::remove(path.c_str());
        return fail(error, "cannot write " + path + ": " + state.message);
    }
    return true;
}

}  // namespace zemb
