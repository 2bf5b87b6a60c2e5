// Offline rendering: the music exactly as the player hands it to the device
// (rewind, then mixBlock block after block), without a device. Uses the
// process-wide mixer, so it cannot run while playback runs (it stops it).
#pragma once

#include <cstdint>

#include "music/song.h"

namespace zemb {

// Configures the mixer for `rate`, allocates the rings, rewinds the song.
bool beginRender(Song& song, std::int32_t rate = 44100);
// Mixes the next block; returns its blockFrames x 2 interleaved samples.
const std::int16_t* renderBlock();
// Frames per block of the current configuration.
int renderBlockFrames();
// Releases the rings and forgets the song.
void endRender();

}  // namespace zemb
