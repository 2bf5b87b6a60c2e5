// XM modules: load; a module that loads is played for two seconds through the
// sequencer and the mixer, block by block as the player hands it to the device.
#include <string>

#include "content/embedded.h"
#include "fuzz/targets/fuzz_targets.h"
#include "music/loader.h"
#include "music/memory_file.h"
#include "music/render.h"

namespace zemb::fuzz {

namespace {
constexpr int kBlocks = 100;  // 2 s at 44,100 Hz
}

void runXmModule(const std::uint8_t* data, std::size_t size) {
    if (size > 0x7FFFFFFF) return;
    setModuleSource(data, static_cast<std::int32_t>(size));
    installMemoryFileCallbacks();
    std::string reason;
    Song* song = loadSong(nullptr, reason);
    if (!song) {
        if (reason.empty()) __builtin_trap();  // every rejection has a reason
        return;
    }
    if (beginRender(*song, 44100))
        for (int i = 0; i < kBlocks; ++i) renderBlock();
    endRender();
    freeSong(song);
}

std::vector<Bytes> xmModuleSeeds() {
    const EmbeddedBytes module = moduleBytes();
    return {Bytes(module.data, module.data + module.size)};
}

}  // namespace zemb::fuzz
