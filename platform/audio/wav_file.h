// Writing 16-bit PCM WAV files. The header is brought up to date after every
// append, so the file is complete even if the process ends without close.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace zemb {

class WavFile {
public:
    WavFile() = default;
    ~WavFile();
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    // Creates (truncates) the file and writes an empty header; false on failure.
    bool create(const std::string& path, std::uint32_t rate, std::uint16_t channels);
    // Appends PCM bytes; false on a write error.
    bool append(const void* bytes, std::size_t count);
    // Closes the file; false if a write failed at any point.
    bool close();
    bool isOpen() const { return file_ != nullptr; }
    std::uint64_t dataBytes() const { return dataBytes_; }

private:
    bool writeHeader();

    std::FILE* file_ = nullptr;
    std::uint32_t rate_ = 0;
    std::uint16_t channels_ = 0;
    std::uint64_t dataBytes_ = 0;
    bool failed_ = false;
};

}  // namespace zemb
