// zlib for the PNG encoder where libdeflate is not built (the Windows build):
// the same level, so the same pixels in files of about the same size.
#include "platform/image/deflate.h"

#include <zlib.h>

#include <climits>
#include <cstring>

namespace zemb {

struct Deflater {
    z_stream stream;
};

Deflater* newDeflater() {
    auto* deflater = new Deflater;
    std::memset(&deflater->stream, 0, sizeof deflater->stream);
    if (deflateInit(&deflater->stream, kDeflateLevel) != Z_OK) {
        delete deflater;
        return nullptr;
    }
    return deflater;
}

void freeDeflater(Deflater* deflater) {
    if (!deflater) return;
    deflateEnd(&deflater->stream);
    delete deflater;
}

std::size_t deflateBound(Deflater* deflater, std::size_t length) {
    // zlib counts in uLong (32 bits on Windows); the encoder's images stay far below.
    if (length > ULONG_MAX / 2) return 0;
    return ::deflateBound(&deflater->stream, uLong(length));
}

std::size_t deflateZlib(Deflater* deflater, const std::uint8_t* in, std::size_t length, std::uint8_t* out,
                        std::size_t capacity) {
    if (length > UINT_MAX || capacity > UINT_MAX) return 0;
    z_stream& stream = deflater->stream;
    if (deflateReset(&stream) != Z_OK) return 0;
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = uInt(length);
    stream.next_out = out;
    stream.avail_out = uInt(capacity);
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) return 0;
    return capacity - stream.avail_out;
}

std::uint32_t crc32Of(std::uint32_t crc, const std::uint8_t* data, std::size_t length) {
    uLong value = crc;
    while (length > 0) {
        const uInt chunk = length > UINT_MAX ? UINT_MAX : uInt(length);
        value = ::crc32(value, data, chunk);
        data += chunk;
        length -= chunk;
    }
    return std::uint32_t(value);
}

}  // namespace zemb
