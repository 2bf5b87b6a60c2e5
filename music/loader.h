// Module loading through installable file operations: the XM bytes become a
// Song with unpacked cells, instruments and decoded 16-bit sample data.
#pragma once

#include <cstdint>
#include <string>

#include "music/song.h"

namespace zemb {

struct FileCallbacks {
    void* (*open)(const char* name) = nullptr;  // a file handle, or null
    void (*close)(void* file) = nullptr;
    std::int32_t (*read)(void* destination, std::int32_t count, void* file) = nullptr;  // bytes copied
    void (*seek)(void* file, std::int32_t offset, std::uint8_t origin) = nullptr;  // 0 start, 1 current, 2 end
    std::int32_t (*tell)(void* file) = nullptr;
};

// Installs all five operations, or clears all five when any one is missing.
void installFileCallbacks(decltype(FileCallbacks::open) open, decltype(FileCallbacks::close) close,
                          decltype(FileCallbacks::read) read, decltype(FileCallbacks::seek) seek,
                          decltype(FileCallbacks::tell) tell);
// The installed operations (all null when none are installed).
const FileCallbacks& fileCallbacks();
// True when all five operations are installed.
bool fileCallbacksInstalled();

// Loads a module through the installed operations; null on failure.
Song* loadSong(const char* name);
// The same, with a one-line reason for a failure in `reason`.
Song* loadSong(const char* name, std::string& reason);
// Stops playback when `song` is playing, then releases it. Null is ignored.
void freeSong(Song* song);

}  // namespace zemb
