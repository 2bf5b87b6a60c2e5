// The condensed bold face compiled into the program (generated at build time
// from a Debian font package's TrueType file).
#pragma once

#include <cstddef>

namespace zemb {

extern const unsigned char kEmbeddedFontData[];
extern const std::size_t kEmbeddedFontSize;
extern const char* const kEmbeddedFontName;  // file name the data came from

}  // namespace zemb
