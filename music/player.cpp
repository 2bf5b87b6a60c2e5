/*
 * Plays a module held in memory. The constructor makes the block the loader's source and installs
 * the memory file operations, which openOutput requires. It then opens the output and loads the
 * song with a null name, which memoryOpen ignores, keeping any failure reason. The destructor
 * stops playback, frees the song and closes the output.
 */
#include "music/player.h"

#include <algorithm>
#include <limits>

#include "music/loader.h"
#include "music/memory_file.h"
#include "music/output.h"

namespace zemb {

ModulePlayer::ModulePlayer(const void* address, std::uint32_t length) {
    const auto size = std::min<std::uint32_t>(length, std::numeric_limits<std::int32_t>::max());
    setModuleSource(address, static_cast<std::int32_t>(size));
    installMemoryFileCallbacks();
    outputOpened_ = openOutput(kOutputRate);
    song_ = loadSong(nullptr, loadError_);
}

ModulePlayer::~ModulePlayer() {
    stopPlayback(song_);
    freeSong(song_);
    closeOutput();
}

void ModulePlayer::start() { startPlayback(song_); }

void ModulePlayer::startAt(double seconds) { startPlaybackAt(song_, seconds); }

void ModulePlayer::pause() { pausePlayback(song_); }

}  // namespace zemb
