// The few file-system operations of the demo's capture: directories, temporary
// space and clean-up.
#pragma once

#include <string>
#include <vector>

namespace zemb {

// Creates `path` and its missing parents; true when it exists as a directory afterwards.
bool makeDirectories(const std::string& path, std::string* error = nullptr);
// The directory part of `path` ("." when it has none). A separator at the
// end means the folder itself: the parent of "tb/" is ".".
std::string parentDirectory(const std::string& path);
// Whether `c` separates path levels: '/', and on Windows '\\' as well.
bool isPathSeparator(char c);
// `path` without the separators at its end ("tb/" names the folder tb); a
// root ("/", "C:\\") keeps its own.
std::string withoutTrailingSeparator(const std::string& path);
// `name` inside `folder`, joined by the separator the folder already uses
// (its last one; the platform's own when it has none), so that a message
// never shows both kinds.
std::string joinPath(const std::string& folder, const std::string& name);
// A new, empty directory under the system's temporary directory; "" on failure.
std::string makeTemporaryDirectory(const std::string& prefix);
// Removes a file (ignoring a missing one).
void removeFile(const std::string& path);
// Removes an empty directory (ignoring failures).
void removeDirectory(const std::string& path);
// Whether a regular file exists at `path`.
bool fileExists(const std::string& path);
// The whole contents of a small text file ("" when unreadable).
std::string readTextFile(const std::string& path);

// Creates the one directory `path` (its parent must exist); true when it
// exists as a directory afterwards, else false with the reason.
bool makeDirectory(const std::string& path, std::string* error = nullptr);
// Whether `path` is a directory / exists at all (any kind).
bool isDirectory(const std::string& path);
bool pathExists(const std::string& path);
// The names in a directory, without "." and ".."; empty when unreadable.
std::vector<std::string> directoryEntries(const std::string& path);
// Renames `from` to `to` (same file system), replacing `to`; false with the reason.
bool renameFile(const std::string& from, const std::string& to, std::string* error = nullptr);
// Whether a new file can be made in `directory` (tries one and removes it);
// false with the reason ("Permission denied", "Read-only file system", ...).
bool directoryIsWritable(const std::string& directory, std::string* error = nullptr);

}  // namespace zemb
