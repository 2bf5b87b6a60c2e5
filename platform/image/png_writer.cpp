#include "platform/image/png_writer.h"

#include "platform/image/deflate.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zemb {

namespace {

// The speed and size of this were measured on capture frames (README, capture):
// the Up filter on every row (and the deflater's level).
constexpr std::uint8_t kFilterUp = 2;
// One IDAT chunk holds at most 2^31 - 1 bytes; larger images are refused.
constexpr std::size_t kMaxFilteredBytes = std::size_t(1) << 30;

constexpr std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr std::size_t kHeaderBytes = 8 + 25 + 8;  // signature, IHDR chunk, IDAT length and type
constexpr std::size_t kTrailerBytes = 4 + 12;     // IDAT checksum, IEND chunk

void put32(std::uint8_t* at, std::uint32_t value) {
    at[0] = std::uint8_t(value >> 24);
    at[1] = std::uint8_t(value >> 16);
    at[2] = std::uint8_t(value >> 8);
    at[3] = std::uint8_t(value);
}

// A chunk's length and type at `at`; its `length` data bytes follow.
void chunkHead(std::uint8_t* at, std::uint32_t length, const char* type) {
    put32(at, length);
    std::memcpy(at + 4, type, 4);
}

// The checksum after the chunk whose head is at `at`: over type and data.
void chunkCrc(std::uint8_t* at, std::uint32_t length) {
    put32(at + 8 + length, crc32Of(0, at + 4, 4 + std::size_t(length)));
}

// Each row: its filter byte, then every byte minus the one above it (row 0 is
// kept as it is, filter None).
void filterRows(int width, int height, const std::uint8_t* rgba, std::uint8_t* out) {
    const std::size_t rowBytes = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgba + std::size_t(y) * rowBytes;
        std::uint8_t* to = out + std::size_t(y) * (rowBytes + 1);
        if (y == 0) {
            *to = 0;
            std::memcpy(to + 1, row, rowBytes);
            continue;
        }
        const std::uint8_t* above = row - rowBytes;
        *to++ = kFilterUp;
        for (std::size_t i = 0; i < rowBytes; ++i) to[i] = std::uint8_t(row[i] - above[i]);
    }
}

bool fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

}  // namespace

PngEncoder::PngEncoder() : deflater_(newDeflater()) {}

PngEncoder::~PngEncoder() { freeDeflater(deflater_); }

const std::vector<std::uint8_t>& PngEncoder::encode(int width, int height, const std::uint8_t* rgba) {
    file_.clear();
    if (!deflater_ || width <= 0 || height <= 0 || !rgba) return file_;
    const std::size_t filteredBytes = (std::size_t(width) * 4 + 1) * std::size_t(height);
    if (width > 1000000 || height > 1000000 || filteredBytes > kMaxFilteredBytes) return file_;
    filtered_.resize(filteredBytes);
    filterRows(width, height, rgba, filtered_.data());

    const std::size_t bound = deflateBound(deflater_, filteredBytes);
    if (bound == 0) return file_;
    file_.resize(kHeaderBytes + bound + kTrailerBytes);
    std::uint8_t* at = file_.data();
    std::memcpy(at, kSignature, 8);
    std::uint8_t* header = at + 8;
    chunkHead(header, 13, "IHDR");
    put32(header + 8, std::uint32_t(width));
    put32(header + 12, std::uint32_t(height));
    const std::uint8_t depthTypeMethods[5] = {8, 6, 0, 0, 0};  // 8 bits, RGBA, deflate, adaptive filtering, no interlace
    std::memcpy(header + 16, depthTypeMethods, 5);
    chunkCrc(header, 13);

    std::uint8_t* data = at + 33;
    const std::size_t compressed =
        deflateZlib(deflater_, filtered_.data(), filteredBytes, data + 8, bound);
    if (compressed == 0) {
        file_.clear();
        return file_;
    }
    chunkHead(data, std::uint32_t(compressed), "IDAT");
    chunkCrc(data, std::uint32_t(compressed));
    std::uint8_t* end = data + 12 + compressed;
    chunkHead(end, 0, "IEND");
    chunkCrc(end, 0);
    file_.resize(std::size_t(end + 12 - at));
    return file_;
}

bool PngEncoder::write(const std::string& path, int width, int height, const std::uint8_t* rgba,
                       std::string* error) {
    const std::vector<std::uint8_t>& bytes = encode(width, height, rgba);
    if (bytes.empty())
        return fail(error, "cannot write " + path + ": cannot encode an image of " + std::to_string(width) + "x" +
                               std::to_string(height));
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return fail(error, "cannot write " + path + ": " + std::strerror(errno));
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int savedErrno = errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        std::remove(path.c_str());
        return fail(error, "cannot write " + path + ": " + std::strerror(savedErrno));
    }
    return true;
}

bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba, std::string* error) {
    if (width <= 0 || height <= 0 || width > 1000000 || height > 1000000 || !rgba)
        return fail(error, "invalid image size " + std::to_string(width) + "x" + std::to_string(height));
    PngEncoder encoder;
    return encoder.write(path, width, height, rgba, error);
}

}  // namespace zemb
