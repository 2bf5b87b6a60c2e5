// The sequencer: steps a Song through its order list, rows and ticks, reads
// each row's cells into the channel table and runs the channel operations.
// It has no clock: the mixer calls the song's tick handler (playerTick).
#pragma once

#include <cstdint>

#include "music/channel.h"
#include "music/song.h"

namespace zemb {

// The instrument and sample a channel plays now.
struct ChannelSound {
    const Instrument* instrument;
    const Sample* sample;
};

// Puts the song at its start and clears its channels (channel c on voice c).
void rewindSong(Song& song);
// Sets the BPM (0 counts as 1) and the frames per tick, from the next tick on.
void setTempo(Song& song, int bpm);
// One sequencer tick: the song's tick handler.
void playerTick(Song& song);
// All channels of the current row on its row tick.
void processRow(Song& song);
// All channels of the current row on a later tick.
void processTick(Song& song);

// The instrument and sample of a channel; the empty ones when out of range.
ChannelSound lookUpSound(const Song& song, const Channel& channel);
// The pattern the order table names at an order position (an empty pattern
// of 64 rows when the number is out of range).
const Pattern& patternAtOrder(const Song& song, int orderPosition);

}  // namespace zemb
