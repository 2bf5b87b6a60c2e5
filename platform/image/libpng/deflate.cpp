/*
 * Backs deflate.h with libdeflate. Each Deflater wraps one compressor made at kDeflateLevel, which
 * deflateBound and deflateZlib use and freeDeflater releases; crc32Of needs no compressor.
 */
#include "platform/image/deflate.h"

#include <libdeflate.h>

namespace zemb {

struct Deflater {
    libdeflate_compressor* compressor;
};

Deflater* newDeflater() {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(kDeflateLevel);
    // A failed allocation gives null, never a Deflater holding a null compressor.
    return compressor ? new Deflater{compressor} : nullptr;
}

void freeDeflater(Deflater* deflater) {
    if (!deflater) return;
    libdeflate_free_compressor(deflater->compressor);
    delete deflater;
}

std::size_t deflateBound(Deflater* deflater, std::size_t length) {
    return libdeflate_zlib_compress_bound(deflater->compressor, length);
}

std::size_t deflateZlib(Deflater* deflater, const std::uint8_t* in, std::size_t length, std::uint8_t* out,
                        std::size_t capacity) {
    // libdeflate returns 0 when the stream does not fit in capacity, which matches the 0 that
    // deflate.h promises.
    return libdeflate_zlib_compress(deflater->compressor, in, length, out, capacity);
}

std::uint32_t crc32Of(std::uint32_t crc, const std::uint8_t* data, std::size_t length) {
    return std::uint32_t(libdeflate_crc32(crc, data, length));
}

}  // namespace zemb
