/*
 * Applies the supported effect-column and volume-column commands to a Channel or to the Song.
 * Row-tick functions run once when a row starts; tick functions run on the later ticks of that
 * row. Every change to a channel value also sets the matching update flag, and updateVoice later
 * turns that flag into voice changes. Volumes are kept within 0..64, and panning slides are
 * bounded by kPanningLimit.
 */
#include "music/effects.h"

#include <algorithm>

#include "music/sequencer.h"

namespace zemb {

namespace {

// Channel panning may leave 0..255 through slides (the voice update clamps);
// it is kept within a wide range so that endless slides cannot overflow.
constexpr std::int32_t kPanningLimit = 1 << 24;

void slidePanning(Channel& channel, int delta) {
    // Bounding the sum keeps further slides from overflowing int32.
    channel.panning = std::clamp(channel.panning + delta, -kPanningLimit, kPanningLimit);
    channel.updateFlags |= kUpdatePanning;
}

void slideVolumeDown(Channel& channel, int y) {
    channel.volume = std::max(channel.volume - y, 0);
    channel.updateFlags |= kUpdateVolume;
}

void slideVolumeUp(Channel& channel, int y) {
    channel.volume = std::min(channel.volume + y, 64);
    channel.updateFlags |= kUpdateVolume;
}

}  // namespace

// 6y and 7y slide on every tick of the row including this one; 8y and 9y act once.
void applyVolumeColumn(Channel& channel, std::uint8_t v) {
    const int y = v & 15;
    // Values 0x10..0x50 set volume 0..64; for example, 0x30 sets 32.
    if (v >= 0x10 && v <= 0x50) {
        channel.volume = v - 0x10;
        channel.updateFlags |= kUpdateVolume;
        return;
    }
    switch (v >> 4) {
    case 0x6: case 0x8: slideVolumeDown(channel, y); break;
    case 0x7: case 0x9: slideVolumeUp(channel, y); break;
    case 0xC:
        // Set panning covers 0..240 in steps of 16.
        channel.panning = 16 * y;
        channel.updateFlags |= kUpdatePanning;
        break;
    case 0xD: slidePanning(channel, -y); break;
    case 0xE: slidePanning(channel, y); break;
    case 0xF:  // tone portamento: the period is taken, the sample plays on
        // Clearing the restart bit only cancels a restart that was set earlier on this row. If
        // this runs before the note sets the flag, it has no effect.
        channel.updateFlags &= static_cast<std::uint8_t>(~kUpdateRestart);
        break;
    default: break;
    }
}

void volumeColumnTick(Channel& channel, std::uint8_t v) {
    const int y = v & 15;
    switch (v >> 4) {
    case 0x6: slideVolumeDown(channel, y); break;
    case 0x7: slideVolumeUp(channel, y); break;
    case 0xD: slidePanning(channel, -y); break;
    case 0xE: slidePanning(channel, y); break;
    default: break;
    }
}

void setPanning(Channel& channel, std::uint8_t parameter) {
    channel.panning = parameter;
    channel.updateFlags |= kUpdatePanning;
}

// The parameter is read as two decimal digits without validation.
void patternBreak(Song& song, std::uint8_t parameter) {
    // For example, 0x32 gives row 32. Any row above 63 starts the next pattern at row 0.
    const int row = (parameter >> 4) * 10 + (parameter & 15);
    song.nextRow = row > 63 ? 0 : row;
    const int next = song.orderPosition + 1;
    // A break on the last order wraps to order 0.
    song.nextOrderPosition = next < song.songLength ? next : 0;
}

void fineVolumeSlideDown(Channel& channel, int y) {
    // EB0 repeats the last non-zero fine slide amount.
    if (y != 0) channel.fineSlideMemory = static_cast<std::uint8_t>(y);
    slideVolumeDown(channel, channel.fineSlideMemory);
}

void setSpeedOrTempo(Song& song, std::uint8_t parameter) {
    // Values below 32 set ticks per row; 32 and above go to setTempo.
    if (parameter < 32) song.speed = parameter;
    else setTempo(song, parameter);
}

// R00 keeps the last non-zero parameters.
void setMultiRetrig(Channel& channel, std::uint8_t parameter) {
    if (parameter == 0) return;
    // The high nibble is the volume change and the low nibble is the interval in ticks.
    channel.retrigVolumeChange = parameter >> 4;
    channel.retrigInterval = parameter & 15;
}

void applyRowEffect(Song& song, Channel& channel, const PatternCell& cell) {
    const std::uint8_t parameter = cell.effectParameter;
    switch (cell.effectType) {
    case kEffectSetPanning: setPanning(channel, parameter); break;
    case kEffectPatternBreak: patternBreak(song, parameter); break;
    case kEffectExtended:
        // Of the extended sub-commands, only EBx is acted on.
        if ((parameter >> 4) == 0xB) fineVolumeSlideDown(channel, parameter & 15);
        break;
    case kEffectSetSpeed: setSpeedOrTempo(song, parameter); break;
    case kEffectMultiRetrig: setMultiRetrig(channel, parameter); break;
    default: break;
    }
}

// Only in linear songs; on every tick but the row tick.
void arpeggio(const Song& song, Channel& channel, std::uint8_t parameter) {
    // On ticks where tick % 3 is 0 the offset is not written here. Tick 1 uses the high nibble and
    // tick 2 the low nibble, at 64 units per semitone. For example, 0x47 on tick 4 gives an offset
    // of 256, which is 4 semitones up.
    const int t = song.tick % 3;
    const bool linear = song.flags & kLinearFrequencies;
    if (t == 1 && linear) channel.periodOffset = 64 * (parameter >> 4);
    if (t == 2 && linear) channel.periodOffset = 64 * (parameter & 15);
    // The pitch flag is set even in Amiga-frequency songs, where the offset is left as it was.
    channel.updateFlags |= kUpdatePitch;
}

int multiRetrigVolume(int volume, int change) {
    // Changes 1..5 subtract 1, 2, 4, 8 or 16 and changes 9..13 add the same amounts. Changes 0 and
    // 8 leave the volume unchanged. For example, volume 40 with change 6 gives 26.
    static constexpr int kSteps[16] = {0, -1, -2, -4, -8, -16, 0, 0, 0, 1, 2, 4, 8, 16, 0, 0};
    switch (change) {
    case 6: return volume * 2 / 3;
    case 7: return volume >> 1;
    case 14: return volume * 3 / 2;
    case 15: return volume * 2;
    default: return volume + kSteps[change & 15];
    }
}

void multiRetrig(const Song& song, Channel& channel) {
    const int interval = channel.retrigInterval;
    // Interval 0 means no retrig. Otherwise the note restarts on every tick that is a multiple of
    // the interval.
    if (interval == 0 || song.tick % interval != 0) return;
    if (channel.retrigVolumeChange != 0) {
        const int volume = multiRetrigVolume(channel.volume, channel.retrigVolumeChange);
        channel.volume = std::max(std::min(volume, 64), 0);
        channel.updateFlags |= kUpdateVolume;
    }
    channel.updateFlags |= kUpdateRestart;
}

void applyTickEffect(Song& song, Channel& channel, const PatternCell& cell) {
    // Effect 000 is an empty effect column, so a zero arpeggio parameter does nothing.
    if (cell.effectType == kEffectArpeggio && cell.effectParameter != 0) arpeggio(song, channel, cell.effectParameter);
    else if (cell.effectType == kEffectMultiRetrig) multiRetrig(song, channel);
}

}  // namespace zemb
