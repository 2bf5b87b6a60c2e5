/*
 * Turns the sequencer's per-channel state into mixer voice settings. resetFromSample, stepEnvelope
 * and applyAutoVibrato change a Channel's volume, panning, envelope outputs and period offset, and
 * each one sets bits in updateFlags. updateVoice then reads those bits and, in a fixed order,
 * restarts the voice, writes its volume and stereo targets, and converts the period into a 32.32
 * mixing step. A restart hands the old note to the other voice of the channel's pair so that it
 * can fade out. The sine table and the linear-frequency memo are static and are built on first
 * use.
 */
#include "music/channel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zemb {

namespace {

// The table that channels() hands out; the rest of the player shares it.
std::array<Channel, kMaxChannels> gChannels;

// The single-precision angle step just below 2 pi / 256. The sine is taken in
// double precision so that the wave peaks at 63 and never reaches 64.
constexpr float kVibratoAngleStep = 0.0245436877f;

// The table is built on the first call and is never rebuilt. The cast truncates toward zero, so
// the values run from -63 to 63.
const std::array<std::int8_t, 256>& sineWave() {
    static const std::array<std::int8_t, 256> table = [] {
        std::array<std::int8_t, 256> t{};
        for (int p = 0; p < 256; ++p) {
            const float angle = static_cast<float>(p) * kVibratoAngleStep;
            t[static_cast<size_t>(p)] = static_cast<std::int8_t>(64.0 * std::sin(static_cast<double>(angle)));
        }
        return t;
    }();
    return table;
}

// The 16.16 value moves by the slope with wrap-around (a damaged envelope whose
// ticks never meet the next point must not overflow); the output stays 0..64.
void advanceValue(EnvelopeState& state) {
    // Adding as unsigned and casting back wraps the value instead of overflowing a signed integer.
    state.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(state.value) +
                                            static_cast<std::uint32_t>(state.slope));
}

bool loopsAt(const EnvelopeState& state, const EnvelopeShape& shape, int count) {
    // A loop is taken only when the loop flag is set, the envelope has just reached its loop-end
    // point, and both loop points lie inside the point count.
    return (shape.type & kEnvelopeLoop) && state.pointIndex == shape.loopEnd && shape.loopStart < count &&
           shape.loopEnd < count;
}

// Step 2 of the restart: the channel moves to the other voice of its pair,
// which takes over the old voice's state; the old voice fades to silence.
void moveToOtherVoice(Channel& channel) {
    Voice* v = channel.voice;
    const int index = v->index;
    // Voice i is paired with voice i + kMaxChannels. For example, with 32 channels voice 3 pairs
    // with 35, and 35 pairs back with 3.
    Voice& w = voices()[static_cast<size_t>(index < kMaxChannels ? index + kMaxChannels : index - kMaxChannels)];
    const std::int32_t ownIndex = w.index;
    // The whole voice is copied: sample, position, step and levels. Only the slot's own index is
    // then put back.
    w = *v;
    w.index = ownIndex;
    // The old voice keeps its sample and position; only its volume and level targets drop to zero.
    v->volume = 0;
    v->leftTarget = 0;
    v->rightTarget = 0;
    channel.voice = &w;
}

void restartVoice(Channel& channel, const Sample& sample) {
    // A voice that has no sample yet is reused in place, so the first note on a channel is not
    // moved.
    if (channel.voice->sample) moveToOtherVoice(channel);
    Voice& v = *channel.voice;
    v.sample = &sample;
    v.position = 0;
    v.direction = kForward;
    v.leftLevel = 0;
    v.rightLevel = 0;
    // Current levels start from zero. The targets stay for updateVolume and updatePanning to set
    // in the same updateVoice call.
    v.rampFramesRemaining = 0;
}

void updateVolume(const Channel& channel, const Song& song, Voice& v) {
    // With every factor at full scale (64 · 64 · 65536 · 64 · 255) and the shift by 35, the result
    // is 127. Any factor at zero gives silence, and a negative product is clamped to 0.
    const std::int64_t product = std::int64_t{channel.volume} * channel.volumeEnvelope.output *
                                 channel.fadeoutVolume * song.globalVolume * 255;
    const auto vol = static_cast<std::int32_t>(std::max<std::int64_t>(product, 0) >> 35);
    v.volume = vol;
    // Panning 255 sends the whole volume to leftTarget and 0 sends it to rightTarget. For example,
    // panning 128 with volume 127 gives 63 on each side.
    v.leftTarget = v.panning * vol / 255;
    v.rightTarget = (255 - v.panning) * vol / 255;
}

void updatePanning(const Channel& channel, Voice& v) {
    const std::int64_t p = channel.panning;
    const std::int64_t e = channel.panningEnvelope.output;
    // The envelope output swings around 32. Its reach is scaled by how far the base panning is
    // from the nearer edge. At p = 128 the factor is 4, so e = 64 gives 256, which is clamped to
    // 255. At p = 0 or 255 the factor is 0 and the envelope has no effect.
    const std::int64_t final = std::clamp<std::int64_t>(p + ((128 - std::abs(p - 128)) / 32) * (e - 32), 0, 255);
    v.panning = static_cast<std::int32_t>(final);
    v.leftTarget = v.volume * v.panning / 255;
    v.rightTarget = (255 - v.panning) * v.volume / 255;
}

std::int64_t linearFrequency(std::int32_t exponent) {
    // Exponent 0 gives 8363 Hz, and each step of 768 doubles the frequency, which is one octave of
    // twelve 64-unit semitones. For example, exponent 768 gives 16726 Hz.
    const double f = 8363.0 * std::pow(2.0, static_cast<double>(exponent) / 768.0);
    return static_cast<std::int64_t>(std::min(f, 2147483647.0));  // very high pitches saturate
}

// Frequency in Hz of a period: linear table, or the Amiga conversion. The
// pitch is updated for every channel on every tick, so the linear results are
// remembered in a small direct-mapped table (used only by the mixing thread).
std::int64_t frequencyOf(std::int32_t period, std::int32_t offset, bool linear) {
    // updateVoice drops the pitch update when period + offset is zero, so this division never sees
    // zero from that path.
    if (!linear) return 14317056 / (period + offset);
    struct Entry {
        std::int32_t exponent;
        std::int64_t frequency;
    };
    static std::array<Entry, 256> memo = [] {
        std::array<Entry, 256> m{};
        // The minimum int32 marks an empty slot so that the first lookup of any ordinary exponent
        // misses.
        for (auto& e : m) e = {std::numeric_limits<std::int32_t>::min(), 0};
        return m;
    }();
    // Period 4608 with no offset maps to exponent 0. A larger period lowers the pitch, and a
    // positive offset raises it.
    const std::int32_t exponent = 4608 - period + offset;
    // An exponent shares its slot with every exponent that has the same low 8 bits. A collision
    // just recomputes the value and overwrites the slot.
    Entry& e = memo[static_cast<std::uint32_t>(exponent) & 255];
    if (e.exponent != exponent) e = {exponent, linearFrequency(exponent)};
    return e.frequency;
}

void updatePitch(const Channel& channel, const Song& song, Voice& v) {
    const std::int64_t f = frequencyOf(channel.period, channel.periodOffset, song.flags & kLinearFrequencies);
    // Frequencies below 100 Hz, including negative results, are raised to 100.
    const std::uint64_t g = static_cast<std::uint64_t>(std::max<std::int64_t>(f, 100));
    const std::uint64_t rate = static_cast<std::uint64_t>(outputRate());
    // The step is fixed-point 32.32: the whole number of source frames per output frame goes in
    // the high 32 bits and the remainder fraction in the low 32 bits. For example, g equal to the
    // output rate gives exactly 1 << 32.
    v.step = ((g / rate) << 32) | (((g % rate) << 32) / rate);
}

}  // namespace

std::array<Channel, kMaxChannels>& channels() { return gChannels; }

// The shape points into the instrument's envelope array, so it must not outlive the instrument.
EnvelopeShape volumeShape(const Instrument& i) {
    return {i.volumeType, i.volumePointCount, i.volumeEnvelope.data(), i.volumeSustain, i.volumeLoopStart,
            i.volumeLoopEnd};
}

EnvelopeShape panningShape(const Instrument& i) {
    return {i.panningType, i.panningPointCount, i.panningEnvelope.data(), i.panningSustain, i.panningLoopStart,
            i.panningLoopEnd};
}

void resetFromSample(Channel& channel, const Sample& sample) {
    channel.volume = sample.volume;
    channel.panning = sample.panning;
    for (EnvelopeState* e : {&channel.volumeEnvelope, &channel.panningEnvelope}) {
        e->pointIndex = 0;
        e->tick = 0;
        e->slope = 0;
        e->finished = 0;
    }
    // Output 64 is full envelope volume and 32 is centre panning. These stay until stepEnvelope
    // first runs. Only the output is reset here, not the 16.16 value.
    channel.volumeEnvelope.output = 64;
    channel.panningEnvelope.output = 32;
    channel.keyReleased = 0;
    channel.fadeoutVolume = 65536;
    channel.vibratoSweepCounter = 0;
    channel.vibratoPosition = 0;
    channel.updateFlags |= kUpdateVolume | kUpdatePanning;
}

// The loop test comes before the end and sustain tests.
void stepEnvelope(Channel& channel, EnvelopeState& state, const EnvelopeShape& shape, std::uint8_t flag) {
    const int count = std::min<int>(shape.pointCount, kEnvelopePoints);
    // When the tick lands on the current point, the point is handled and a new segment starts.
    // Between points the value just moves by the slope. Once pointIndex reaches count, neither
    // branch runs.
    if (state.pointIndex < count && state.tick == shape.points[state.pointIndex].x) {
        if (loopsAt(state, shape, count)) {
            state.pointIndex = shape.loopStart;
            state.tick = shape.points[shape.loopStart].x;
        }
        // After a loop jump, p0 is the loop-start point, so a sustain on that point can still
        // hold.
        const EnvelopePoint p0 = shape.points[state.pointIndex];
        const bool sustaining =
            (shape.type & kEnvelopeSustain) && state.pointIndex == shape.sustain && !channel.keyReleased;
        const bool last = state.pointIndex == count - 1;
        // This returns without advancing the tick. A sustained or finished envelope therefore
        // lands on the same point again on every later call and keeps its output.
        if (last || sustaining) {
            state.output = std::min<int>(p0.y, 64);
            if (last) state.finished = 1;
            channel.updateFlags |= flag;
            return;
        }
        const EnvelopePoint p1 = shape.points[state.pointIndex + 1];
        const int dx = p1.x - p0.x;
        // For example, the points (0,64) and (10,0) give a slope of -64·65536/10 = -419430 per
        // tick. At tick 10 the envelope reaches point 1; if that is the last point, it finishes at
        // 0.
        state.slope = dx == 0 ? 0 : (p1.y - p0.y) * 65536 / dx;
        state.value = p0.y * 65536;
        // From here on, pointIndex names the point that the segment is heading for.
        ++state.pointIndex;
    } else if (state.pointIndex < count) {
        advanceValue(state);
    }
    state.output = std::clamp(state.value >> 16, 0, 64);
    ++state.tick;
    channel.updateFlags |= flag;
}

// Types 0 sine, 1 square, 2 and 3 ramps; other types give no vibrato.
int autoVibratoWave(int type, int p) {
    switch (type) {
    case 0: return sineWave()[static_cast<size_t>(p & 255)];
    // Unlike the sine case, the square wave does not mask p; it relies on the caller keeping the
    // position within 0..255.
    case 1: return p < 128 ? 64 : -64;
    // This ramp is 0 at p = 0, -32 at p = 64, 64 at p = 128, and back near 0 at p = 255. Type 3 is
    // its mirror, reaching 32 at p = 64.
    case 2: return (128 - ((p + 128) % 256)) >> 1;
    case 3: return (128 - ((384 - p) % 256)) >> 1;
    default: return 0;
    }
}

void applyAutoVibrato(Channel& channel, const Instrument& instrument) {
    int a = autoVibratoWave(instrument.vibratoType, channel.vibratoPosition) * instrument.vibratoDepth;
    // During the sweep the amplitude grows linearly with the counter. For example, sine peak 63 ×
    // depth 16 = 1008; at counter 5 of sweep 10 this gives 504, and 504 >> 6 adds 7 period units.
    if (instrument.vibratoSweep != 0) a = channel.vibratoSweepCounter * a / instrument.vibratoSweep;
    channel.periodOffset += a >> 6;
    channel.vibratoSweepCounter = std::min<std::int32_t>(channel.vibratoSweepCounter + 1, instrument.vibratoSweep);
    channel.vibratoPosition += instrument.vibratoRate;
    // A single subtraction keeps the position within 0..255 only while the position plus the rate
    // stays below 512.
    if (channel.vibratoPosition > 255) channel.vibratoPosition -= 256;
    channel.updateFlags |= kUpdatePitch;
}

void updateVoice(Channel& channel, const Sample& sample, const Song& song) {
    if (!channel.voice) return;
    // A zero total period would divide by zero in the Amiga conversion, so the pitch is left
    // unchanged instead.
    if (channel.period + channel.periodOffset == 0) channel.updateFlags &= static_cast<std::uint8_t>(~kUpdatePitch);
    // The restart comes first so that the volume, panning and pitch writes below reach the voice
    // the channel now owns.
    if (channel.updateFlags & kUpdateRestart) restartVoice(channel, sample);
    Voice& v = *channel.voice;
    // Volume goes before panning because updatePanning recomputes the level targets from v.volume.
    if (channel.updateFlags & kUpdateVolume) updateVolume(channel, song, v);
    if (channel.updateFlags & kUpdatePanning) updatePanning(channel, v);
    if (channel.updateFlags & kUpdatePitch) updatePitch(channel, song, v);
}

}  // namespace zemb
