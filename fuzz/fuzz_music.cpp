// libFuzzer target: any bytes as an XM module. A module that loads is then
// played for two seconds through the sequencer and the mixer, block by block
// as the player would hand it to the device.
#include <cstddef>
#include <cstdint>
#include <string>

#include "music/loader.h"
#include "music/memory_file.h"
#include "music/render.h"

namespace {
constexpr int kBlocks = 100;  // 2 s at 44,100 Hz
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zemb;
    if (size > 0x7FFFFFFF) return 0;
    setModuleSource(data, static_cast<std::int32_t>(size));
    installMemoryFileCallbacks();
    std::string reason;
    Song* song = loadSong(nullptr, reason);
    if (!song) {
        if (reason.empty()) __builtin_trap();  // every rejection has a reason
        return 0;
    }
    if (beginRender(*song, 44100))
        for (int i = 0; i < kBlocks; ++i) renderBlock();
    endRender();
    freeSong(song);
    return 0;
}
