// MemoryFile: the file operations of the loader served from a block of memory,
// the module source that the music player sets before it loads.
#pragma once

#include <cstdint>

namespace zemb {

struct MemoryFile {
    const std::uint8_t* data = nullptr;
    std::int32_t size = 0;
    std::int32_t position = 0;
};

// Sets the process-wide module source that memoryOpen serves.
void setModuleSource(const void* address, std::int32_t length);

// The five operations, in the shapes FileCallbacks expects.
void* memoryOpen(const char* name);  // ignores the name
void memoryClose(void* file);
std::int32_t memoryRead(void* destination, std::int32_t count, void* file);
void memorySeek(void* file, std::int32_t offset, std::uint8_t origin);
std::int32_t memoryTell(void* file);

// Installs the five memory operations as the loader's file operations.
void installMemoryFileCallbacks();

}  // namespace zemb
