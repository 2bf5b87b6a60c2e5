// PNG input with stb_image (the Windows build has no libpng): any PNG read
// as 8-bit RGBA, from a file opened in binary mode.
#include "platform/image/png_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>  // Debian libstb-dev
#pragma GCC diagnostic pop

namespace zemb {

namespace {

// Closes the file when the read ends.
struct File {
    std::FILE* file;
    ~File() {
        if (file) std::fclose(file);
    }
};

}  // namespace

bool readPng(const std::string& path, int* width, int* height, std::vector<std::uint8_t>* rgba, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = path + ": " + message;
        return false;
    };
    File in{std::fopen(path.c_str(), "rb")};
    if (!in.file) return fail(std::strerror(errno));
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_file(in.file, &w, &h, &channels)) return fail(stbi_failure_reason());
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return fail("unsupported image size");
    stbi_uc* pixels = stbi_load_from_file(in.file, &w, &h, &channels, 4);
    if (!pixels) return fail(stbi_failure_reason());
    rgba->assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    *width = w;
    *height = h;
    return true;
}

}  // namespace zemb
