/*
 * Copies one table out of a TrueType file in memory by searching the file's table directory for
 * its tag.
 */
#include "platform/font/font_tables.h"

#include <cstring>

namespace zemb {

std::vector<unsigned char> fontTable(const unsigned char* font, std::size_t size, const char* tag) {
    if (size < 12) return {};
    const unsigned tables = readU16(font + 4);
    // Directory entries start at byte 12, 16 bytes each (tag, checksum, offset, length); the scan
    // stops at the file's end even if the count claims more.
    for (unsigned i = 0; i < tables && 12 + 16 * (i + 1) <= size; ++i) {
        const unsigned char* entry = font + 12 + 16 * i;
        if (std::memcmp(entry, tag, 4) != 0) continue;
        const std::size_t offset = readU32(entry + 8), length = readU32(entry + 12);
        // Comparing length with size - offset keeps the sum from overflowing.
        if (offset > size || length > size - offset) return {};
        return {font + offset, font + offset + length};
    }
    return {};
}

}  // namespace zemb
