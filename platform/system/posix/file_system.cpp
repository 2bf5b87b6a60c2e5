/*
 * Implements the file-system helpers with POSIX calls, treating only '/' as a separator. The path
 * helpers only edit strings; the rest call mkdir, stat, lstat, rename, mkdtemp and mkstemp and
 * turn errno into the reason text.
 */
#include "platform/system/file_system.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zemb {

bool makeDirectories(const std::string& path, std::string* error) {
    if (path.empty()) {
        if (error) *error = "empty directory name";
        return false;
    }
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 skips a leading slash, so for "/a/b" the prefixes "/a" and then
        // "/a/b" are made in turn.
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty()) continue;
        // EEXIST is accepted at each level; whether the result is a directory is checked once, at
        // the end.
        if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            if (error) *error = partial + ": " + std::strerror(errno);
            return false;
        }
    }
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (error) *error = path + ": not a directory";
        return false;
    }
    return true;
}

bool isPathSeparator(char c) { return c == '/'; }

std::string withoutTrailingSeparator(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    return trimmed;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    // A slash is added only when the folder lacks one, so "out/" and "out" both give "out/name".
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string parentDirectory(const std::string& given) {
    // Trimming first makes "a/b/" give "a"; "/usr" gives "/" and "file" gives ".".
    const std::string path = withoutTrailingSeparator(given);
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string makeTemporaryDirectory(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the six X's in the writable
    // copy.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return {};
    return buffer.data();
}

void removeFile(const std::string& path) { unlink(path.c_str()); }

void removeDirectory(const std::string& path) { rmdir(path.c_str()); }

bool fileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool makeDirectory(const std::string& path, std::string* error) {
    // An existing entry gets past mkdir, so a plain file of that name is caught by the directory
    // check.
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    if (!isDirectory(path)) {
        if (error) *error = "not a directory";
        return false;
    }
    return true;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool pathExists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a dangling symbolic link still counts as existing, unlike in
    // isDirectory and fileExists.
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> directoryEntries(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = opendir(path.c_str());
    if (!dir) return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    return names;
}

bool renameFile(const std::string& from, const std::string& to, std::string* error) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    if (error) *error = std::strerror(errno);
    return false;
}

bool directoryIsWritable(const std::string& directory, std::string* error) {
    // mkstemp creates a uniquely named file, so the test cannot clash with an existing one; it is
    // closed and unlinked straight away.
    std::string pattern = directory + "/.zemb-write-test-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkstemp(buffer.data());
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    close(fd);
    unlink(buffer.data());
    return true;
}

}  // namespace zemb
