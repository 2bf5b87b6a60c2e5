#include "music/sequencer.h"

#include <algorithm>

#include "music/effects.h"
#include "music/mixer.h"

namespace zemb {

namespace {

bool hasNote(const PatternCell& cell) { return cell.note != 0 && cell.note <= kNoteCount; }  // notes above 96 are ignored

bool isPortamento(const PatternCell& cell) {
    return cell.effectType == kEffectTonePortamento || cell.effectType == kEffectTonePortamentoVolumeSlide;
}

// The order position after the last one: the restart position, or 0 when
// the restart position is not inside the song.
int restartPosition(const Song& song) { return song.restartPosition < song.songLength ? song.restartPosition : 0; }

// Envelopes (steps 10 and 11 of a row, step 2 of a tick) and the fadeout.
void runEnvelopes(Channel& channel, const Instrument& instrument, bool rowTick) {
    if ((instrument.volumeType & kEnvelopeOn) && !channel.volumeEnvelope.finished)
        stepEnvelope(channel, channel.volumeEnvelope, volumeShape(instrument), kUpdateVolume);
    // A key-off silences an instrument without volume envelope at once.
    if (rowTick && !(instrument.volumeType & kEnvelopeOn) && channel.keyReleased) channel.volumeEnvelope.output = 0;
    if ((instrument.panningType & kEnvelopeOn) && !channel.panningEnvelope.finished)
        stepEnvelope(channel, channel.panningEnvelope, panningShape(instrument), kUpdatePanning);
    if (channel.keyReleased) {
        channel.fadeoutVolume = std::max(channel.fadeoutVolume - instrument.fadeout, 0);
        channel.updateFlags |= kUpdateVolume;
    }
}

// Step 5 of a row: the note's period and the restart. With tone portamento the
// channel keeps its note and period, but the sample still restarts.
void takeNote(const Song& song, Channel& channel, const PatternCell& cell, const Sample& sample, bool portamento) {
    const auto n = static_cast<std::uint8_t>(sample.relativeNote + cell.note - 1);
    if (song.flags & kLinearFrequencies) channel.notePeriod = 7680 - 64 * n - sample.finetune / 2;
    if (!portamento) channel.period = channel.notePeriod;
    channel.updateFlags = kUpdateRestart;
}

void processRowChannel(Song& song, Channel& channel, const PatternCell& cell) {
    const bool portamento = isPortamento(cell);
    if (cell.instrument != 0 && !portamento) channel.instrument = static_cast<std::uint8_t>(cell.instrument - 1);
    if (hasNote(cell) && !portamento) channel.note = static_cast<std::uint8_t>(cell.note - 1);
    const ChannelSound sound = lookUpSound(song, channel);
    channel.updateFlags = 0;
    if (hasNote(cell)) takeNote(song, channel, cell, *sound.sample, portamento);
    channel.periodOffset = 0;
    channel.updateFlags |= kUpdatePitch | kUpdateVolume;
    if (cell.instrument != 0) resetFromSample(channel, *sound.sample);
    if (cell.volume != 0) applyVolumeColumn(channel, cell.volume);
    if (cell.note == kKeyOffNote || cell.effectType == kEffectKeyOff) channel.keyReleased = 1;
    runEnvelopes(channel, *sound.instrument, true);
    applyRowEffect(song, channel, cell);
    applyAutoVibrato(channel, *sound.instrument);
    updateVoice(channel, *sound.sample, song);
}

void processTickChannel(Song& song, Channel& channel, const PatternCell& cell) {
    const ChannelSound sound = lookUpSound(song, channel);
    channel.periodOffset = 0;
    channel.updateFlags = 0;
    runEnvelopes(channel, *sound.instrument, false);
    volumeColumnTick(channel, cell.volume);
    applyTickEffect(song, channel, cell);
    applyAutoVibrato(channel, *sound.instrument);
    updateVoice(channel, *sound.sample, song);
}

// After a row without pattern break: the next row, or the next order position.
void advanceRow(Song& song) {
    song.nextRow = song.row + 1;
    if (song.nextRow < patternAtOrder(song, song.orderPosition).rows) return;
    const int next = song.orderPosition + 1;
    song.nextOrderPosition = next < song.songLength ? next : restartPosition(song);
    song.nextRow = 0;
}

// Moves to the position the previous row chose. A row beyond the pattern (a
// break past its end) plays the pattern's row 0.
void enterRow(Song& song) {
    if (song.nextOrderPosition >= 0) {
        if (song.nextOrderPosition <= song.orderPosition) ++song.loopCount;
        song.orderPosition = song.nextOrderPosition;
    }
    if (song.nextRow >= 0) song.row = song.nextRow;
    if (song.row >= patternAtOrder(song, song.orderPosition).rows) song.row = 0;
}

}  // namespace

const Pattern& patternAtOrder(const Song& song, int orderPosition) {
    static const Pattern kEmptyPattern{64, {}};
    if (orderPosition < 0 || orderPosition >= kMaxSongLength) return kEmptyPattern;
    const int number = song.orderTable[static_cast<size_t>(orderPosition)];
    if (number >= static_cast<int>(song.patterns.size())) return kEmptyPattern;
    return song.patterns[static_cast<size_t>(number)];
}

ChannelSound lookUpSound(const Song& song, const Channel& channel) {
    if (channel.instrument >= song.instrumentCount || channel.instrument >= song.instruments.size())
        return {&emptyInstrument(), &emptySample()};
    const Instrument& instrument = song.instruments[channel.instrument];
    const int k = channel.note < kNoteCount ? instrument.noteToSample[channel.note] : kSamplesPerInstrument;
    const Sample* sample = k < kSamplesPerInstrument ? instrument.samples[static_cast<size_t>(k)] : nullptr;
    return {&instrument, sample ? sample : &emptySample()};
}

void rewindSong(Song& song) {
    song.globalVolume = song.initialGlobalVolume;
    song.nextRow = -1;
    song.nextOrderPosition = -1;
    song.speed = song.defaultTempo;
    song.row = 0;
    song.orderPosition = 0;
    song.framesLeftInTick = 0;
    song.tick = 0;
    song.loopCount = 0;
    setTempo(song, song.defaultBpm);
    const int count = std::min<int>(song.channelCount, kMaxChannels);
    for (int c = 0; c < count; ++c) {
        channels()[static_cast<size_t>(c)] = Channel{};
        channels()[static_cast<size_t>(c)].voice = &voices()[static_cast<size_t>(c)];
    }
}

// frames per tick = rate x 2.5 / bpm, truncated (882 at 125 BPM, 44,100 Hz).
void setTempo(Song& song, int bpm) {
    song.bpm = std::max(bpm, 1);
    const std::int64_t frames = std::int64_t{outputRate()} * 5 / (2 * std::int64_t{song.bpm});
    song.framesPerTick = static_cast<std::int32_t>(std::max<std::int64_t>(frames, 1));
}

void playerTick(Song& song) {
    if (song.tick == 0) {
        enterRow(song);
        processRow(song);
        if (song.nextRow == -1) advanceRow(song);
    } else {
        processTick(song);
    }
    if (++song.tick >= song.speed) song.tick = 0;  // speed 0: every tick is a row tick
}

// When several channels break on one row, the last channel's values stand.
void processRow(Song& song) {
    song.nextRow = -1;
    song.nextOrderPosition = -1;
    const Pattern& pattern = patternAtOrder(song, song.orderPosition);
    const int count = std::min<int>(song.channelCount, kMaxChannels);
    for (int c = 0; c < count; ++c)
        processRowChannel(song, channels()[static_cast<size_t>(c)], patternCell(pattern, song.row, c, song.channelCount));
}

void processTick(Song& song) {
    const Pattern& pattern = patternAtOrder(song, song.orderPosition);
    const int count = std::min<int>(song.channelCount, kMaxChannels);
    for (int c = 0; c < count; ++c)
        processTickChannel(song, channels()[static_cast<size_t>(c)], patternCell(pattern, song.row, c, song.channelCount));
}

}  // namespace zemb
