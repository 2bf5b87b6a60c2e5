// What reads files the same way on every system.
#include "platform/system/file_system.h"

#include <cstdio>

namespace zemb {

std::string readTextFile(const std::string& path) {
    std::string text;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return text;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) text.append(chunk, n);
    std::fclose(in);
    return text;
}

}  // namespace zemb
