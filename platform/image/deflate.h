// The zlib stream and checksum the PNG encoder needs, from whichever library
// the platform has: libdeflate (platform/image/libpng) or zlib
// (platform/image/stb, the Windows build).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zemb {

// The compression level, chosen for speed on capture frames (README, capture).
constexpr int kDeflateLevel = 1;

// A compressor at that level; one per thread.
struct Deflater;

Deflater* newDeflater();  // null when memory runs out
void freeDeflater(Deflater* deflater);
// The most bytes deflateZlib can write for `length` input bytes.
std::size_t deflateBound(Deflater* deflater, std::size_t length);
// Compresses `length` bytes into a zlib stream at `out`; the bytes written, or
// 0 when they do not fit in `capacity`.
std::size_t deflateZlib(Deflater* deflater, const std::uint8_t* in, std::size_t length, std::uint8_t* out,
                        std::size_t capacity);
// The CRC-32 of `length` bytes, continuing from `crc` (0 to start).
std::uint32_t crc32Of(std::uint32_t crc, const std::uint8_t* data, std::size_t length);

}  // namespace zemb
