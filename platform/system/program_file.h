// The running program's own file: where it is, and its bytes (a released copy
// of the program carries its content at the end of its file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zemb {

// The path of the running program's file (UTF-8), "" when it cannot be told.
std::string programFilePath();

// The running program's file, opened for reading; closed by the destructor.
class ProgramFile {
public:
    ProgramFile();
    ~ProgramFile();
    ProgramFile(const ProgramFile&) = delete;
    ProgramFile& operator=(const ProgramFile&) = delete;

    bool isOpen() const;
    std::uint64_t size() const;
    // Reads `count` bytes at `offset` into `into`; false unless all were read.
    bool read(std::uint64_t offset, std::size_t count, std::uint8_t* into) const;

private:
    std::intptr_t handle_ = -1;  // the platform's file descriptor or handle; -1 when not open
    std::uint64_t size_ = 0;
};

}  // namespace zemb
