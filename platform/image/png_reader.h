// PNG input for tests and tools: any PNG read as 8-bit RGBA.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zemb {

// Reads `path` into `rgba` (row 0 first, 4 bytes per pixel). On failure returns
// false and, if `error` is given, stores a one-line reason. Images larger than
// 16384 pixels on a side are refused.
bool readPng(const std::string& path, int* width, int* height, std::vector<std::uint8_t>* rgba,
             std::string* error = nullptr);

}  // namespace zemb
