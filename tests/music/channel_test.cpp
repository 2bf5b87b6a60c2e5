// Channel operations: envelopes, auto-vibrato and the voice update with its
// pair of voices, levels and pitch.
#include <cmath>

#include "music/channel.h"
#include "music/sequencer.h"
#include "music_fixture.h"

namespace zemb::test {
namespace {

class ChannelOps : public MusicTest {
protected:
    // Each call builds a zeroed Channel bound to the fixture's voice at index 3, so every case
    // starts with cleared envelope, vibrato and ramp state.
    Channel channel() {
        Channel ch{};
        ch.voice = &voices()[3];
        return ch;
    }
};

// Runs an envelope for `ticks` ticks and returns its outputs.
std::vector<int> runEnvelope(Channel& ch, const EnvelopeShape& shape, int ticks, int releaseAt = -1) {
    // Tick t is both the time and the index into the output, so `releaseAt` names the first tick
    // whose step already sees the key released; the default -1 never matches, so the key stays
    // held.
    std::vector<int> out;
    for (int t = 0; t < ticks; ++t) {
        if (t == releaseAt) ch.keyReleased = 1;
        stepEnvelope(ch, ch.volumeEnvelope, shape, kUpdateVolume);
        out.push_back(ch.volumeEnvelope.output);
    }
    return out;
}

// Points (0,0), (4,64) and (6,32) rise 64/4 = 16 per tick up to tick 4, then fall 32/2 = 16 per
// tick to 32 at tick 6, where the output holds and `finished` is set.
TEST_F(ChannelOps, EnvelopeInterpolatesAndFinishesAtTheLastPoint) {
    const EnvelopePoint points[12] = {{0, 0}, {4, 64}, {6, 32}};
    const EnvelopeShape shape{kEnvelopeOn, 3, points, 0, 0, 0};
    Channel ch = channel();
    EXPECT_EQ(runEnvelope(ch, shape, 8), (std::vector<int>{0, 16, 32, 48, 64, 48, 32, 32}));
    EXPECT_EQ(ch.volumeEnvelope.finished, 1);
}

// Sustain index 1 is the point (2,32): the output falls 64, 48, 32 and then holds while the key is
// down.
TEST_F(ChannelOps, EnvelopeHoldsAtSustainUntilKeyOff) {
    const EnvelopePoint points[12] = {{0, 64}, {2, 32}, {4, 0}};
    const EnvelopeShape shape{kEnvelopeOn | kEnvelopeSustain, 3, points, 1, 0, 0};
    Channel ch = channel();
    // With the release at tick 5 that tick still gives the sustain value 32, and tick 6 gives 16,
    // halfway from (2,32) to (4,0).
    EXPECT_EQ(runEnvelope(ch, shape, 7, 5), (std::vector<int>{64, 48, 32, 32, 32, 32, 16}));
}

// The loop test comes before the end and sustain tests.
TEST_F(ChannelOps, EnvelopeLoopComesBeforeSustainAndEnd) {
    const EnvelopePoint points[12] = {{0, 0}, {2, 32}, {4, 64}};
    // The fields after `points` are sustain 0, loop start 0 and loop end 2, so on reaching x=4 the
    // position jumps back to x=0 and 64 is never output.
    const EnvelopeShape loopToStart{kEnvelopeOn | kEnvelopeLoop, 3, points, 0, 0, 2};
    Channel ch = channel();
    EXPECT_EQ(runEnvelope(ch, loopToStart, 9), (std::vector<int>{0, 16, 32, 48, 0, 16, 32, 48, 0}));
    // A looping envelope never finishes.
    EXPECT_EQ(ch.volumeEnvelope.finished, 0);

    // Sustain on the loop end: the loop jumps first, so the hold is never reached there.
    const EnvelopeShape loopAndSustain{kEnvelopeOn | kEnvelopeLoop | kEnvelopeSustain, 3, points, 2, 1, 2};
    // Here sustain and loop end are both point 2 and loop start is point 1, so at x=4 the output
    // returns to 32 and cycles 32, 48 even though the key is never released.
    ch = channel();
    EXPECT_EQ(runEnvelope(ch, loopAndSustain, 7), (std::vector<int>{0, 16, 32, 48, 32, 48, 32}));
}

// The first two points share x=0, so the segment between them has no length; the output stays at
// the first point's 10 and never jumps straight to 50.
TEST_F(ChannelOps, EnvelopeOfEqualTicksHasNoSlope) {
    const EnvelopePoint points[12] = {{0, 10}, {0, 50}, {3, 50}};
    const EnvelopeShape shape{kEnvelopeOn, 3, points, 0, 0, 0};
    Channel ch = channel();
    EXPECT_EQ(runEnvelope(ch, shape, 2), (std::vector<int>{10, 10}));
}

// autoVibratoWave takes a wave type and a position from 0 to 255; the checks pin the sine's peak
// at position 64, where the square flips sign between 127 and 128, and both ramps around their
// wrap at 128.
TEST(AutoVibrato, WavesAtTheirKeyPoints) {
    int sineMax = -100, sineMin = 100;
    for (int p = 0; p < 256; ++p) {
        sineMax = std::max(sineMax, autoVibratoWave(0, p));
        sineMin = std::min(sineMin, autoVibratoWave(0, p));
    }
    EXPECT_EQ(sineMax, 63);  // never 64
    EXPECT_EQ(sineMin, -63);
    EXPECT_EQ(autoVibratoWave(0, 64), 63);
    EXPECT_EQ(autoVibratoWave(0, 0), 0);
    EXPECT_EQ(autoVibratoWave(1, 127), 64);
    EXPECT_EQ(autoVibratoWave(1, 128), -64);
    const std::pair<int, int> rampDown[] = {{0, 0}, {1, -1}, {127, -64}, {128, 64}, {255, 0}};
    for (auto [p, w] : rampDown) EXPECT_EQ(autoVibratoWave(2, p), w) << p;
    const std::pair<int, int> rampUp[] = {{0, 0}, {1, 0}, {127, 63}, {128, 64}, {129, -64}, {255, -1}};
    for (auto [p, w] : rampUp) EXPECT_EQ(autoVibratoWave(3, p), w) << p;
    // Type 4 gives 0 at position 64, where the sine is at its peak.
    EXPECT_EQ(autoVibratoWave(4, 64), 0);
}

// The counter/sweep scaling gives amplitudes 0, -128 and -256 at positions 0, 200 and 144, and
// these come out as 0, -2 and -4, a further division by 64.
TEST_F(ChannelOps, AutoVibratoSweepsInAndAdvances) {
    Instrument ins{};
    ins.vibratoType = 1;  // square: 64
    ins.vibratoDepth = 8;
    ins.vibratoSweep = 4;
    ins.vibratoRate = 200;
    Channel ch = channel();
    std::vector<int> offsets;
    for (int i = 0; i < 3; ++i) {
        // The offset is cleared before each call, so each reading holds only that call's vibrato.
        ch.periodOffset = 0;
        applyAutoVibrato(ch, ins);
        offsets.push_back(ch.periodOffset);
    }
    // a = +-64 x 8 = 512, scaled by counter / sweep: 0, 1/4, 2/4 at positions 0, 200, 144.
    EXPECT_EQ(offsets, (std::vector<int>{0, -2, -4}));
    // The position advances by the rate on each call and wraps at 256: 600 % 256 = 88.
    EXPECT_EQ(ch.vibratoPosition, (3 * 200) % 256);
    // The call also raises the pitch flag on the channel.
    EXPECT_TRUE(ch.updateFlags & kUpdatePitch);
}

// With full envelopes, no fadeout and global volume 64, the channel volume 64 maps to voice volume
// 127 and 32 maps to 63; panning 255 sends everything to the left target, 0 to the right, and 128
// gives 63 to each.
TEST_F(ChannelOps, VoiceLevelsFollowVolumeAndPanning) {
    Song song{};
    song.globalVolume = 64;
    song.flags = kLinearFrequencies;
    struct Case {
        int volume, panning;
        int voiceVolume, left, right;
    };
    const Case cases[] = {{64, 255, 127, 127, 0}, {64, 0, 127, 0, 127}, {64, 128, 127, 63, 63}, {32, 128, 63, 31, 31}};
    for (const Case& c : cases) {
        Channel ch = channel();
        ch.volume = c.volume;
        ch.panning = c.panning;
        // Volume envelope 64 is full scale; panning envelope 32 is the middle value, which leaves
        // the channel panning in place.
        ch.volumeEnvelope.output = 64;
        ch.panningEnvelope.output = 32;
        ch.fadeoutVolume = 65536;
        ch.updateFlags = kUpdateVolume | kUpdatePanning;
        updateVoice(ch, emptySample(), song);
        EXPECT_EQ(ch.voice->volume, c.voiceVolume);
        EXPECT_EQ(ch.voice->leftTarget, c.left) << c.panning;
        EXPECT_EQ(ch.voice->rightTarget, c.right) << c.panning;
    }
}

TEST_F(ChannelOps, PanningEnvelopeScalesByDistanceFromTheEdge) {
    Song song{};
    // The expected value for 128 with envelope 64 is 256, so the check caps it with std::min to
    // 255. Channel pannings outside 0..255, such as -40 and 300, come out as 0 and 255.
    const std::tuple<int, int, int> cases[] = {{128, 64, 128 + 4 * 32}, {128, 0, 0}, {32, 64, 32 + 1 * 32},
                                               {250, 64, 250}, {-40, 32, 0}, {300, 32, 255}};
    for (auto [panning, envelope, expected] : cases) {
        Channel ch = channel();
        ch.panning = panning;
        ch.panningEnvelope.output = envelope;
        ch.updateFlags = kUpdatePanning;
        updateVoice(ch, emptySample(), song);
        EXPECT_EQ(ch.voice->panning, std::min(expected, 255)) << panning << " " << envelope;
    }
}

// `step` is 32.32 fixed point: the high word is whole samples per output frame at 44100 Hz and the
// low word the fraction. The song's linear-frequency flag chooses between the two period formulas.
TEST_F(ChannelOps, PitchOfLinearAndAmigaPeriods) {
    Song song{};
    Channel ch = channel();
    ch.updateFlags = kUpdatePitch;
    ch.period = 4608;
    song.flags = kLinearFrequencies;
    updateVoice(ch, emptySample(), song);
    EXPECT_EQ(ch.voice->step >> 32, 0u);
    // A linear period of 4608 plays at 8363 Hz, so the whole part is 0 and the fraction is
    // 8363/44100.
    EXPECT_EQ(ch.voice->step & 0xFFFFFFFF, (std::uint64_t{8363} << 32) / 44100);
    // Each 768 of period is one octave, so subtracting 4 × 768 multiplies the frequency by 16, and
    // 133808/44100 has whole part 3.
    ch.period = 4608 - 768 * 4;  // four octaves up: 133,808 Hz
    ch.updateFlags = kUpdatePitch;
    updateVoice(ch, emptySample(), song);
    EXPECT_EQ(ch.voice->step >> 32, 3u);
    song.flags = 0;
    // With the flag cleared, the frequency is 14317056 divided by the period: 1712 gives 8362 Hz.
    ch.period = 1712;
    ch.updateFlags = kUpdatePitch;
    updateVoice(ch, emptySample(), song);
    EXPECT_EQ(ch.voice->step & 0xFFFFFFFF, (std::uint64_t{14317056 / 1712} << 32) / 44100);
    // 14317056/200000 is 71 Hz, which is raised to the 100 Hz floor.
    ch.period = 200000;  // below 100 Hz: 100 Hz
    ch.updateFlags = kUpdatePitch;
    updateVoice(ch, emptySample(), song);
    EXPECT_EQ(ch.voice->step & 0xFFFFFFFF, (std::uint64_t{100} << 32) / 44100);
    // The expected step is still the 100 Hz one from the call before.
    ch.period = 0;  // no pitch yet: the step stays
    ch.updateFlags = kUpdatePitch;
    updateVoice(ch, emptySample(), song);
    EXPECT_EQ(ch.voice->step & 0xFFFFFFFF, (std::uint64_t{100} << 32) / 44100);
}

// Every restart fades in on the other voice of the pair while the previous
// voice ramps down to silence and keeps running.
TEST_F(ChannelOps, RestartsAlternateBetweenThePairWithRamps) {
    // The sample holds 4 frames that loop forward as a whole; the data is 12 values long, 8 past
    // the length.
    Sample a{};
    a.length = 4;
    a.loopType = kLoopForward;
    a.loopLength = 4;
    a.data.assign(12, 1000);
    Song song{};
    song.globalVolume = 64;
    Channel ch = channel();
    ch.volume = 64;
    ch.panning = 128;
    ch.volumeEnvelope.output = 64;
    ch.panningEnvelope.output = 32;
    ch.fadeoutVolume = 65536;
    ch.period = 4608;
    song.flags = kLinearFrequencies;
    ch.updateFlags = kUpdateRestart | kUpdateVolume | kUpdatePanning | kUpdatePitch;
    updateVoice(ch, a, song);
    // The first restart finds voice 3 idle and keeps using it.
    EXPECT_EQ(ch.voice->index, 3);  // an idle voice is used in place
    // Stands in for a voice that has been playing: a nonzero level to fade from and a nonzero
    // position, so the check that the new voice starts at 0 means something.
    ch.voice->leftLevel = 64 * 256;
    ch.voice->position = 5ull << 30;
    ch.updateFlags = kUpdateRestart | kUpdateVolume | kUpdatePanning | kUpdatePitch;
    updateVoice(ch, a, song);
    const Voice& old = voices()[3];
    const Voice& now = *ch.voice;
    // The second restart moves the channel to voice 35, which is 3 + 32.
    EXPECT_EQ(now.index, 35);
    EXPECT_EQ(old.sample, &a);
    // The old voice keeps its sample and its level but has zero volume and zero targets, so it
    // ramps down to silence from 64 × 256.
    EXPECT_EQ(old.volume, 0);
    EXPECT_EQ(old.leftTarget, 0);
    EXPECT_EQ(old.rightTarget, 0);
    EXPECT_EQ(old.leftLevel, 64 * 256);  // fades out from where it was
    // The new voice starts at position 0 with level 0 and left target 63, the centre-panned
    // full-volume value from the levels test.
    EXPECT_EQ(now.position, 0u);
    EXPECT_EQ(now.leftLevel, 0);
    EXPECT_EQ(now.rampFramesRemaining, 0);
    EXPECT_EQ(now.leftTarget, 63);
    // A restart with no other flags still swaps voices, here back to 3.
    ch.updateFlags = kUpdateRestart;
    updateVoice(ch, a, song);
    EXPECT_EQ(ch.voice->index, 3);
}

}  // namespace
}  // namespace zemb::test
