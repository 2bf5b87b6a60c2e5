// The program's own file on Windows: GetModuleFileNameW names it, opened and
// read through the wide-character file functions (any path the system allows).
#include "platform/system/program_file.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace zemb {

namespace {

// Starts at MAX_PATH characters and doubles while the name fills the buffer, since
// GetModuleFileNameW truncates and returns the buffer size then: 260, 520, up to 33280. Returns an
// empty string on failure or when even that is too small.
std::wstring widePath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) return std::wstring(buffer.data(), n);
        if (buffer.size() >= 32768) return {};
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::string programFilePath() {
    const std::wstring wide = widePath();
    if (wide.empty()) return {};
    // The first call sizes the result and the second converts. Passing the length rather than -1
    // keeps the terminator out of the count.
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string path(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), path.data(), n, nullptr, nullptr);
    return path;
}

ProgramFile::ProgramFile() {
    const std::wstring path = widePath();
    if (path.empty()) return;
    // Shares read and delete, so other readers, and a rename or delete of the file, are not
    // blocked while it is open.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER size{};
    // On any failure handle_ keeps its initial value, and the handle is closed before leaving.
    if (!::GetFileSizeEx(file, &size) || size.QuadPart < 0) {
        ::CloseHandle(file);
        return;
    }
    // isOpen treats -1, the value of INVALID_HANDLE_VALUE, as not open.
    handle_ = reinterpret_cast<std::intptr_t>(file);
    size_ = static_cast<std::uint64_t>(size.QuadPart);
}

ProgramFile::~ProgramFile() {
    if (isOpen()) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool ProgramFile::isOpen() const { return handle_ != -1; }

std::uint64_t ProgramFile::size() const { return size_; }

bool ProgramFile::read(std::uint64_t offset, std::size_t count, std::uint8_t* into) const {
    // Written as count > size_ - offset so offset + count can't overflow: with size 100, offset 90
    // and count 20, 20 > 10 fails.
    if (!isOpen() || offset > size_ || count > size_ - offset) return false;
    HANDLE file = reinterpret_cast<HANDLE>(handle_);
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    // The position lives in the handle, so every read seeks first and leaves it moved.
    if (!::SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) return false;
    std::size_t done = 0;
    while (done < count) {
        // ReadFile takes a DWORD count, so reads go in chunks of at most 2^30 bytes.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
        DWORD got = 0;
        // got == 0 means the file ended early, and without this check the loop would never finish.
        if (!::ReadFile(file, into + done, want, &got, nullptr) || got == 0) return false;
        done += got;
    }
    return true;
}

}  // namespace zemb
