// The supported effects and volume-column commands, one small function each.
// Every other effect type, sub-command or column value does nothing.
#pragma once

#include <cstdint>

#include "music/channel.h"
#include "music/song.h"

namespace zemb {

// Effect types the sequencer acts on.
constexpr std::uint8_t kEffectArpeggio = 0x0;
constexpr std::uint8_t kEffectTonePortamento = 0x3;
constexpr std::uint8_t kEffectTonePortamentoVolumeSlide = 0x5;
constexpr std::uint8_t kEffectSetPanning = 0x8;
constexpr std::uint8_t kEffectPatternBreak = 0xD;
constexpr std::uint8_t kEffectExtended = 0xE;
constexpr std::uint8_t kEffectSetSpeed = 0xF;
constexpr std::uint8_t kEffectKeyOff = 0x14;
constexpr std::uint8_t kEffectMultiRetrig = 0x1B;

// Volume-column command on the row tick.
void applyVolumeColumn(Channel& channel, std::uint8_t value);
// Volume-column command on the other ticks (slides only).
void volumeColumnTick(Channel& channel, std::uint8_t value);

// The effect of a cell on the row tick.
void applyRowEffect(Song& song, Channel& channel, const PatternCell& cell);
// The effect of a cell on a later tick.
void applyTickEffect(Song& song, Channel& channel, const PatternCell& cell);

// Row tick effects.
void setPanning(Channel& channel, std::uint8_t parameter);
void patternBreak(Song& song, std::uint8_t parameter);
void fineVolumeSlideDown(Channel& channel, int y);
void setSpeedOrTempo(Song& song, std::uint8_t parameter);
void setMultiRetrig(Channel& channel, std::uint8_t parameter);

// Later tick effects.
void arpeggio(const Song& song, Channel& channel, std::uint8_t parameter);
void multiRetrig(const Song& song, Channel& channel);
// The volume after a multi-retrig volume change x (0..15), before clamping.
int multiRetrigVolume(int volume, int change);

}  // namespace zemb
