// Windows-1252, the code page of the demo's 8-bit text, to Unicode. Plain C++
// so that every text rasteriser (FreeType, stb_truetype) maps bytes alike.
#pragma once

#include <cstdint>

namespace zemb {

// Unicode of a Windows-1252 byte; 0 for the five bytes the code page leaves undefined.
std::uint32_t toUnicode(unsigned char c);

}  // namespace zemb
