// Reading a TrueType file in memory: its big-endian numbers and its tables,
// for the rasterisers that look into the embedded face themselves.
#pragma once

#include <cstddef>
#include <vector>

namespace zemb {

inline unsigned readU16(const unsigned char* p) { return unsigned(p[0]) << 8 | p[1]; }
inline unsigned readU32(const unsigned char* p) { return readU16(p) << 16 | readU16(p + 2); }

// A copy of the table `tag` (four characters, e.g. "OS/2") of the font file
// `font` of `size` bytes; empty when the file has no such table or the table
// reaches past the file's end.
std::vector<unsigned char> fontTable(const unsigned char* font, std::size_t size, const char* tag);

}  // namespace zemb
