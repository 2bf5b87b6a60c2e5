// Audio output of the music: the sound device playing the PCM ring in an
// endless loop, and the audio thread that refills every block the device
// has left with freshly mixed music, about 2 s ahead of what is heard.
#pragma once

#include <cstdint>

#include "music/song.h"

namespace zemb {

constexpr std::int32_t kOutputRate = 44100;
constexpr int kAudioPollMs = 5;
constexpr int kStopWaitMs = 50;

// Opens the sound device at `rate` and configures the mixer; false without a
// device or without installed file operations (the mixer then stays unconfigured).
bool openOutput(std::int32_t rate);
// Stops any playback, resets and closes the device, releases the PCM ring.
void closeOutput();
bool outputOpen();

// Rewinds the song, mixes the whole ring, starts the device and the audio thread.
// False without a song or without an open output.
bool startPlayback(Song* song);
// The same, from `seconds` into the song: the song, its channels and the
// voices are brought to the block that holds that moment by mixing silently
// from the start, and the device starts inside that block at the very frame.
bool startPlaybackAt(Song* song, double seconds);
// Stops the audio thread and releases the float ring; the device keeps looping.
bool stopPlayback(Song* song);
// Stops playback and silences the ring the device keeps looping (a pause).
bool pausePlayback(Song* song);
// One look at the device: reads its play position and mixes anew every block
// it has left. The audio thread runs it every 5 ms; without threads the device
// runs it after each buffer it takes.
void refillPlayedBlocks();
// The audio thread's routine: refillPlayedBlocks, sleep 5 ms, until stopped; returns 0.
int audioThread();

// The three flags shared with the audio thread.
bool stopRequested();
bool audioThreadBusy();
bool audioThreadDone();

// What the device is playing now, readable from any thread.
struct PlaybackStatus {
    bool playing = false;
    std::uint64_t framesPlayed = 0;  // since the start, as the device reports them
    int orderPosition = 0;           // of the block being heard
    int row = 0;
    int tick = 0;
    std::uint32_t loopCount = 0;     // times the song had jumped back by then
};
PlaybackStatus playbackStatus();

}  // namespace zemb
