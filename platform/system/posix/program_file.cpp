// The program's own file on Linux: /proc/self/exe names it even when it has
// been renamed or started through a link.
#include "platform/system/program_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace zemb {

namespace {
constexpr const char* kSelf = "/proc/self/exe";
}

std::string programFilePath() {
    std::vector<char> buffer(4096);
    const ssize_t n = ::readlink(kSelf, buffer.data(), buffer.size());
    // readlink does not end the text with a null, and a result that fills the buffer may be cut
    // short, so that case gives "".
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

ProgramFile::ProgramFile() {
    // O_CLOEXEC keeps the descriptor out of programs started later.
    const int fd = ::open(kSelf, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    handle_ = fd;
    size_ = static_cast<std::uint64_t>(st.st_size);
}

ProgramFile::~ProgramFile() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool ProgramFile::isOpen() const { return handle_ >= 0; }

std::uint64_t ProgramFile::size() const { return size_; }

bool ProgramFile::read(std::uint64_t offset, std::size_t count, std::uint8_t* into) const {
    // Testing offset first keeps size_ - offset from wrapping; with size_ 100, offset 90 and count
    // 20, the test 20 > 10 refuses the read.
    if (handle_ < 0 || offset > size_ || count > size_ - offset) return false;
    const int fd = static_cast<int>(handle_);
    std::size_t done = 0;
    while (done < count) {
        // pread uses no shared file position, so read can stay const; a result of 0 means the file
        // ended early.
        const ssize_t n = ::pread(fd, into + done, count - done, static_cast<off_t>(offset + done));
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace zemb
