/*
 * Reads a PNG with libpng's simplified API. The header is read first, so the size is checked
 * before any pixel buffer is allocated; then the pixels are decoded into rgba as 8-bit RGBA.
 */
#include "platform/image/png_reader.h"

#include <png.h>

#include <cstring>

namespace zemb {

bool readPng(const std::string& path, int* width, int* height, std::vector<std::uint8_t>* rgba, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // Each failure frees the png_image before returning.
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        png_image_free(&image);
        return false;
    };
    if (!png_image_begin_read_from_file(&image, path.c_str())) return fail(path + ": " + image.message);
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384)
        return fail(path + ": unsupported image size");
    image.format = PNG_FORMAT_RGBA;
    // Sized after format is set, so at 4 bytes per pixel: a 100 × 50 image takes 20000 bytes.
    rgba->assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr)) return fail(path + ": " + image.message);
    *width = int(image.width);
    *height = int(image.height);
    return true;
}

}  // namespace zemb
