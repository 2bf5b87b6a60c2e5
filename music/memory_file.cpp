/*
 * Serves the loader's five file operations from one block of memory. setModuleSource records the
 * block, and each memoryOpen hands out a new MemoryFile over it with its own read position, so the
 * source must be set before a file is opened. Each handle is released with memoryClose.
 */
#include "music/memory_file.h"

#include <algorithm>
#include <cstring>

#include "music/loader.h"

namespace zemb {

namespace {
const std::uint8_t* gSourceData = nullptr;
std::int32_t gSourceLength = 0;
}  // namespace

void setModuleSource(const void* address, std::int32_t length) {
    gSourceData = static_cast<const std::uint8_t*>(address);
    // A null address or a negative length gives an empty source, so every read then returns 0.
    gSourceLength = address ? std::max<std::int32_t>(length, 0) : 0;
}

void* memoryOpen(const char*) {
    return new MemoryFile{gSourceData, gSourceLength, 0};
}

void memoryClose(void* file) { delete static_cast<MemoryFile*>(file); }

std::int32_t memoryRead(void* destination, std::int32_t count, void* file) {
    auto* f = static_cast<MemoryFile*>(file);
    const std::int32_t available = f->size - f->position;
    // Copies only what remains: with size 10, position 8 and count 5, n is 2, and a negative count
    // reads nothing.
    const std::int32_t n = std::max(0, std::min(count, available));
    if (n > 0) std::memcpy(destination, f->data + f->position, static_cast<size_t>(n));
    f->position += n;
    return n;
}

// A negative position becomes 0 (the file has no bytes before its start).
void memorySeek(void* file, std::int32_t offset, std::uint8_t origin) {
    auto* f = static_cast<MemoryFile*>(file);
    std::int64_t position = f->position;
    if (origin == 0) position = offset;
    else if (origin == 1) position += offset;
    else if (origin == 2) position = f->size;
    f->position = static_cast<std::int32_t>(std::clamp<std::int64_t>(position, 0, f->size));
}

std::int32_t memoryTell(void* file) { return static_cast<MemoryFile*>(file)->position; }

void installMemoryFileCallbacks() {
    installFileCallbacks(memoryOpen, memoryClose, memoryRead, memorySeek, memoryTell);
}

}  // namespace zemb
