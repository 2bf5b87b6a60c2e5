/*
 * Renders the song without a device: beginRender stops any playback, closes the output, configures
 * the mixer, allocates the rings and rewinds the song. Then renderBlock is called once per block,
 * and endRender releases the rings.
 */
#include "music/render.h"

#include "music/mixer.h"
#include "music/output.h"
#include "music/sequencer.h"

namespace zemb {

bool beginRender(Song& song, std::int32_t rate) {
    if (currentSong()) stopPlayback(currentSong());
    if (outputOpen()) closeOutput();  // the device must not read rings that are replaced
    configureMixer(rate);
    if (!allocateRings()) return false;
    rewindSong(song);
    setCurrentSong(&song);
    setRingIndex(0);
    return true;
}

const std::int16_t* renderBlock() {
    const int index = ringIndex();
    mixBlock();
    // The index is read before mixing. For example, index 1 with 1024 frames per block starts 2048
    // samples into the ring.
    return pcmRing() + static_cast<size_t>(index) * static_cast<size_t>(mixerConfig().blockFrames) * 2;
}

int renderBlockFrames() { return mixerConfig().blockFrames; }

void endRender() {
    setCurrentSong(nullptr);
    releaseFloatRing();
    releasePcmRing();
}

}  // namespace zemb
