// PNG output with stb_image_write (the Windows build has no libpng): 8-bit
// RGBA, lossless, compressed with zlib rather than stb's own deflate.
#include "platform/image/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// stb_image_write's deflate hook: a buffer of its own allocator, or null.
unsigned char* deflateWithZlib(unsigned char* data, int length, int* outLength, int quality) {
    // compressBound gives the largest zlib output for length input bytes, so compress2 cannot run
    // out of room in this buffer.
    uLongf size = compressBound(static_cast<uLong>(length));
    // Uses std::malloc because stb_image_write, by default, releases the returned buffer with
    // free.
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (!out) return nullptr;
    // stb passes its compression level as quality. Clamping keeps it in 1..9; for example, 12
    // becomes 9 and 0 becomes 1.
    const int level = std::clamp(quality, 1, 9);
    if (compress2(out, &size, data, static_cast<uLong>(length), level) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLength = static_cast<int>(size);
    return out;
}

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
// Must be defined before the include, since stb_image_write reads it when its implementation is
// compiled here.
#define STBIW_ZLIB_COMPRESS deflateWithZlib
#include <stb_image_write.h>  // Debian libstb-dev
#pragma GCC diagnostic pop

namespace zemb {

namespace {

bool fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

// Where stb's encoder writes: the open file, and the first write error.
struct Output {
    std::FILE* file;
    // Only the first error is kept; once it is set, writeBytes skips every later write.
    int error = 0;
};

void writeBytes(void* context, void* data, int size) {
    auto* output = static_cast<Output*>(context);
    if (output->error == 0 && std::fwrite(data, 1, static_cast<std::size_t>(size), output->file) !=
                                  static_cast<std::size_t>(size))
        output->error = errno != 0 ? errno : EIO;
}

}  // namespace

bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba, std::string* error) {
    // The 1000000 limit keeps width * 4, the row stride passed to stb, well within int.
    if (width <= 0 || height <= 0 || width > 1000000 || height > 1000000 || !rgba)
        return fail(error, "invalid image size " + std::to_string(width) + "x" + std::to_string(height));
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return fail(error, "cannot write " + path + ": " + std::strerror(errno));
    Output output{file};
    std::string message;
    // An encode failure wins over a write error, and either wins over a close error, so the
    // message names the first cause.
    if (!stbi_write_png_to_func(writeBytes, &output, width, height, 4, rgba, width * 4))
        message = "cannot encode the image";
    else if (output.error != 0)
        message = std::strerror(output.error);
    if (std::fclose(file) != 0 && message.empty()) message = std::strerror(errno);
    if (!message.empty()) {
        // The file is removed so that no truncated PNG is left at path.
        std::remove(path.c_str());
        return fail(error, "cannot write " + path + ": " + message);
    }
    return true;
}

}  // namespace zemb
