// The capture's file-system operations on Windows: either slash separates
// path levels, a drive ("C:") or a share ("\\server\share") starts a path,
// and files are opened in binary mode. Failure reasons are the C runtime's
// texts, as on the other platforms.
#include "platform/system/file_system.h"

#include <windows.h>
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zemb {

namespace {

// Both slash kinds count, so a path mixing "/" and "\" splits at either.
bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Length of the part of `path` that names no directory to make: "C:", "C:\",
// "\", "\\server\share\".
std::size_t rootLength(const std::string& path) {
    // For a drive, "C:\x" gives 3. "C:x" is drive-relative and gives 2, keeping "C:" whole.
    if (path.size() >= 2 && path[1] == ':') return path.size() >= 3 && isSeparator(path[2]) ? 3 : 2;
    // For a share, the root runs through the separator after the share name: in "\\srv\share\x"
    // the finds stop at 5 and 11, giving 12. With no separator after the server or the share, the
    // whole path is root.
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        std::size_t end = path.find_first_of("/\\", 2);  // after the server
        if (end != std::string::npos) end = path.find_first_of("/\\", end + 1);  // after the share
        return end == std::string::npos ? path.size() : end + 1;
    }
    // A single leading separator, as in "\x", gives 1, while a relative path gives 0.
    return !path.empty() && isSeparator(path[0]) ? 1 : 0;
}

// INVALID_FILE_ATTRIBUTES when the path can't be queried, which every caller below reads as
// absent.
DWORD attributesOf(const std::string& path) { return ::GetFileAttributesA(path.c_str()); }

// The C runtime's text for the errno of a Win32 error code.
std::string reasonFor(DWORD code) {
    // Codes not listed keep their number, as "error " followed by the decimal code.
    switch (code) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return std::strerror(EACCES);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH: return std::strerror(ENOENT);
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return std::strerror(EEXIST);
    case ERROR_WRITE_PROTECT: return std::strerror(EROFS);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return std::strerror(ENOSPC);
    case ERROR_DIR_NOT_EMPTY: return std::strerror(ENOTEMPTY);
    default: return "error " + std::to_string(code);
    }
}

}  // namespace

bool makeDirectories(const std::string& path, std::string* error) {
    if (path.empty()) {
        if (error) *error = "empty directory name";
        return false;
    }
    // Creates each level after the root in turn: "C:\a\b" makes "C:\a", then "C:\a\b". A level
    // that already exists is passed over.
    std::size_t pos = rootLength(path);
    while (pos < path.size()) {
        std::size_t end = path.find_first_of("/\\", pos);
        if (end == std::string::npos) end = path.size();
        const std::string partial = path.substr(0, end);
        // end > pos skips the empty levels left by doubled or trailing separators, as in "C:\a\\b"
        // or "C:\a\".
        if (end > pos && !::CreateDirectoryA(partial.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
            // The text names the level that failed, not the whole path.
            if (error) *error = partial + ": " + reasonFor(::GetLastError());
            return false;
        }
        pos = end + 1;
    }
    // A file with the name also yields ERROR_ALREADY_EXISTS, so this check turns a file at the
    // last level into a failure.
    if (!isDirectory(path)) {
        if (error) *error = path + ": not a directory";
        return false;
    }
    return true;
}

bool isPathSeparator(char c) { return isSeparator(c); }

std::string withoutTrailingSeparator(const std::string& path) {
    const std::size_t root = rootLength(path);
    std::string trimmed = path;
    while (trimmed.size() > root && trimmed.size() > 1 && isSeparator(trimmed.back())) trimmed.pop_back();
    return trimmed;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    // Nothing is inserted after a separator or a bare root: "C:" and "x" give "C:x".
    if (isSeparator(folder.back()) || rootLength(folder) == folder.size()) return folder + name;  // "C:" is a drive's folder
    const auto last = folder.find_last_of("/\\");
    // The new separator copies the folder's last one, so "C:/a" gives "C:/a/x". A folder with none
    // gets a backslash.
    return folder + (last == std::string::npos ? '\\' : folder[last]) + name;
}

std::string parentDirectory(const std::string& given) {
    const std::string path = withoutTrailingSeparator(given);
    const std::size_t root = rootLength(path);
    const auto slash = path.find_last_of("/\\");
    // Only a separator past the root cuts: "C:\a\b" gives "C:\a", "C:\a" gives its root "C:\", and
    // a relative "a" gives ".".
    if (slash != std::string::npos && slash >= root) return path.substr(0, slash);
    return root > 0 ? path.substr(0, root) : ".";
}

std::string makeTemporaryDirectory(const std::string& prefix) {
    char base[MAX_PATH + 1];
    // GetTempPathA returns the length without the terminator, or the size needed when the buffer
    // is too small, hence the MAX_PATH bound. Its result ends in a separator, so prefix follows
    // directly.
    const DWORD length = ::GetTempPathA(sizeof base, base);
    if (length == 0 || length > MAX_PATH) return {};
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        // The name is the process id in hex, the tick count's low 16 bits as 4 hex digits and the
        // counter's low 8 bits as 2. A clash retries with the next counter value, up to 100 times.
        std::snprintf(name, sizeof name, "%lx%04x%02x", static_cast<unsigned long>(::GetCurrentProcessId()),
                      static_cast<unsigned>(::GetTickCount() & 0xFFFF), counter.fetch_add(1) & 0xFF);
        const std::string path = std::string(base) + prefix + name;
        if (::CreateDirectoryA(path.c_str(), nullptr)) return path;
        // Any other failure, such as denied access, returns an empty string at once.
        if (::GetLastError() != ERROR_ALREADY_EXISTS) return {};
    }
    return {};
}

void removeFile(const std::string& path) { ::DeleteFileA(path.c_str()); }

void removeDirectory(const std::string& path) { ::RemoveDirectoryA(path.c_str()); }

bool fileExists(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    // Directories give false here, while pathExists accepts both.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool makeDirectory(const std::string& path, std::string* error) {
    // Makes one level only. An existing directory counts as success, and unlike makeDirectories
    // the error text carries no path.
    if (!::CreateDirectoryA(path.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        if (error) *error = reasonFor(::GetLastError());
        return false;
    }
    if (!isDirectory(path)) {
        if (error) *error = "not a directory";
        return false;
    }
    return true;
}

bool isDirectory(const std::string& path) {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool pathExists(const std::string& path) { return attributesOf(path) != INVALID_FILE_ATTRIBUTES; }

std::vector<std::string> directoryEntries(const std::string& path) {
    std::vector<std::string> names;
    // Appends "\*" unless a separator ends the path, so "C:\a" and "C:\a\" both search "C:\a\*".
    const bool ends = !path.empty() && isSeparator(path.back());
    WIN32_FIND_DATAA entry;
    const HANDLE find = ::FindFirstFileA((path + (ends ? "*" : "\\*")).c_str(), &entry);
    // A missing or unreadable directory gives an empty list, the same as an empty directory.
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = entry.cFileName;
        // Names come without the folder, in the order the system reports them.
        if (name != "." && name != "..") names.push_back(name);
    } while (::FindNextFileA(find, &entry));
    ::FindClose(find);
    return names;
}

// Replaces `to` as rename does on the other platforms (the C runtime's rename refuses to).
bool renameFile(const std::string& from, const std::string& to, std::string* error) {
    if (::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    if (error) *error = reasonFor(::GetLastError());
    return false;
}

bool directoryIsWritable(const std::string& directory, std::string* error) {
    const bool ends = !directory.empty() && isSeparator(directory.back());
    static std::atomic<unsigned> counter{0};
    // The exclusive create fails with EEXIST when the name is taken, so a leftover test file only
    // moves on to the next counter value.
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, ".zemb-write-test-%lx-%u", static_cast<unsigned long>(::GetCurrentProcessId()),
                      counter.fetch_add(1));
        const std::string path = directory + (ends ? "" : "\\") + name;
        const int fd = ::_open(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            ::_close(fd);
            ::DeleteFileA(path.c_str());
            return true;
        }
        // Any other errno, such as EACCES, ends the tries, and its text becomes the error.
        if (errno != EEXIST) break;
    }
    if (error) *error = std::strerror(errno);
    return false;
}

}  // namespace zemb
