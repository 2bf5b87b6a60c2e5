// The few file-system operations of the demo's capture: directories, temporary
// space and clean-up.
#pragma once

#include <string>

namespace zemb {

// Creates `path` and its missing parents; true when it exists as a directory afterwards.
bool makeDirectories(const std::string& path, std::string* error = nullptr);
// The directory part of `path` ("." when it has none).
std::string parentDirectory(const std::string& path);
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

}  // namespace zemb
