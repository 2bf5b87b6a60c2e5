// ModulePlayer: plays an XM module held in memory. Construction loads it and
// opens the sound device; start() mixes the first 2 s and starts the audio
// thread. Without a sound device it plays silently (or not at all).
#pragma once

#include <cstdint>
#include <string>

#include "music/song.h"

namespace zemb {

class ModulePlayer {
public:
    // Sets the module source, installs the memory file operations, opens the
    // output at 44,100 Hz and loads the module (the bytes must outlive the player).
    ModulePlayer(const void* address, std::uint32_t length);
    // Stops playback, frees the song, closes the output.
    ~ModulePlayer();
    ModulePlayer(const ModulePlayer&) = delete;
    ModulePlayer& operator=(const ModulePlayer&) = delete;

    // Starts playback; does nothing without a song or without an output.
    void start();
    // Starts playback `seconds` into the song (mixed silently up to there).
    void startAt(double seconds);
    // Stops the sound until the next start or startAt.
    void pause();

    // The loaded song, or null when loading failed.
    const Song* song() const { return song_; }
    // Why loading failed ("" after a successful load).
    const std::string& loadError() const { return loadError_; }
    // Whether the output opened.
    bool outputOpened() const { return outputOpened_; }

private:
    Song* song_ = nullptr;
    std::string loadError_;
    bool outputOpened_ = false;
};

}  // namespace zemb
