// The software mixer: configuration, passes between boundaries, loops, ramps,
// ticks inside blocks and the conversion to 16-bit PCM.
#include <cmath>
#include <cstdint>

#include "music/mixer.h"
#include "music/voice_mixing.h"
#include "music_fixture.h"

namespace zemb::test {
namespace {

constexpr std::uint64_t kOne = std::uint64_t{1} << 32;

Sample makeSample(std::vector<std::int16_t> values, std::uint8_t loopType = kLoopNone, std::uint32_t loopStart = 0,
                  std::uint32_t loopLength = 0) {
    Sample s{};
    s.length = static_cast<std::uint32_t>(values.size());
    s.loopType = loopType;
    s.loopStart = loopType == kLoopNone ? 0 : loopStart;
    s.loopLength = loopType == kLoopNone ? s.length : loopLength;
    s.data = std::move(values);
    s.data.resize(s.length + 8, 0);
    if (loopType == kLoopForward) s.data[loopStart + loopLength] = s.data[loopStart];
    if (loopType == kLoopPingPong) s.data[loopStart + loopLength] = s.data[loopStart + loopLength - 1];
    return s;
}

// A voice at full level on the left (no ramp), playing `sample`.
Voice& startVoice(const Sample& sample, std::uint64_t step, int left = 255, int right = 0) {
    Voice& v = voices()[0];
    v.sample = &sample;
    v.step = step;
    v.position = 0;
    v.direction = kForward;
    v.leftTarget = v.leftSnapshot = left;
    v.rightTarget = v.rightSnapshot = right;
    v.leftLevel = left * 256;
    v.rightLevel = right * 256;
    v.rampFramesRemaining = 0;
    return v;
}

std::vector<float> mix(int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
    mixVoices(out.data(), frames);
    return out;
}

using Mixer = MusicTest;

TEST_F(Mixer, ConfigurationFollowsTheRate) {
    const MixerConfig& c = mixerConfig();
    EXPECT_EQ(c.rampLength, 128);
    EXPECT_EQ(c.blockFrames, 884);
    EXPECT_EQ(c.ringFrames, 88400);
    EXPECT_EQ(c.blocks, 100);
    configureMixer(48000);
    EXPECT_EQ(mixerConfig().blockFrames, 960);
    EXPECT_EQ(mixerConfig().rampLength, 139);
    for (int i = 0; i < kVoiceCount; ++i) {
        EXPECT_EQ(voices()[i].index, i);
        EXPECT_EQ(voices()[i].direction, kForward);
    }
    ASSERT_TRUE(allocateRings());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(floatRing()) % 16, 0u);
}

TEST_F(Mixer, TheEmptySampleStopsInItsFirstPass) {
    Voice& v = startVoice(emptySample(), kOne);
    const std::vector<float> out = mix(16);
    EXPECT_EQ(v.sample, nullptr);
    for (float f : out) EXPECT_EQ(f, 0.0f);
}

TEST_F(Mixer, ASampleWithoutLoopInterpolatesTowardTheGuardAndStops) {
    const Sample s = makeSample({1000, 2000});
    Voice& v = startVoice(s, kOne / 2);
    const std::vector<float> out = mix(8);
    const float expected[8] = {1000, 1500, 2000, 1000, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(out[static_cast<size_t>(2 * i)], expected[i]) << i;
    EXPECT_EQ(v.sample, nullptr);
    EXPECT_EQ(v.position, 0u);
}

// v = a + (floor(f / 2) / 2^31) x (b - a), forward and backward, whatever
// grouping of frames the mixing loop uses.
TEST_F(Mixer, InterpolatesLinearlyFromTheFixedPointPosition) {
    std::vector<std::int16_t> values(400);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::int16_t>((i * 7919) % 65536 - 32768);
    const Sample s = makeSample(values, kLoopForward, 0, 400);
    for (std::int32_t direction : {kForward, kBackward}) {
        Voice& v = startVoice(s, 0x1'3A5F'19C3ull, 200, 55);
        v.direction = direction;
        v.position = direction == kForward ? 0x5'8000'0001ull : 0x180'0123'4567ull;
        std::uint64_t position = v.position;
        const std::vector<float> out = mix(37);
        for (int i = 0; i < 37; ++i) {
            const auto p = static_cast<std::uint32_t>(position >> 32);
            const auto f = static_cast<std::uint32_t>(position);
            const float a = s.data[p];
            const float value = a + static_cast<float>(f >> 1) * (1.0f / 2147483648.0f) *
                                        static_cast<float>(s.data[p + 1] - s.data[p]);
            ASSERT_EQ(out[static_cast<size_t>(2 * i)], value * (200.0f / 255.0f)) << i;
            ASSERT_EQ(out[static_cast<size_t>(2 * i + 1)], value * (55.0f / 255.0f)) << i;
            position = direction == kForward ? position + v.step : position - v.step;
        }
        EXPECT_EQ(v.position, position);
    }
}

TEST_F(Mixer, ForwardLoopWrapsByAsManyLoopLengthsAsNeeded) {
    const Sample s = makeSample({0, 1, 2, 3, 40, 50, 60, 70}, kLoopForward, 4, 4);
    Voice& v = startVoice(s, 11 * kOne);
    std::vector<std::uint64_t> positions;
    for (int i = 0; i < 4; ++i) {
        mix(1);
        positions.push_back(v.position >> 32);
    }
    // 0 -> 11 -> 7 (wrapped), 7 -> 18 -> 6, 6 -> 17 -> 5, 5 -> 16 -> 4.
    EXPECT_EQ(positions, (std::vector<std::uint64_t>{7, 6, 5, 4}));
    EXPECT_EQ(v.sample, &s);
}

TEST_F(Mixer, PingPongReversesExactlyAtItsEnds) {
    const Sample s = makeSample({0, 1, 2, 3, 4, 5, 6, 7}, kLoopPingPong, 2, 4);
    Voice& v = startVoice(s, kOne);
    mix(6);  // frames at 0..5, then the end at 6 is reached
    EXPECT_EQ(v.direction, kBackward);
    EXPECT_EQ(v.position, 6 * kOne - 1);  // reflected one fraction unit short
    mix(4);  // back down to the start at 2
    EXPECT_EQ(v.direction, kForward);
    EXPECT_EQ(v.position, 2 * kOne);  // 2 x 2 - (2 - 1 unit) - 1 unit
}

TEST_F(Mixer, PingPongWithALargeStepReflectsMoreThanOnce) {
    const Sample s = makeSample({0, 1, 2, 3, 4, 5, 6, 7}, kLoopPingPong, 2, 4);
    Voice& once = startVoice(s, 9 * kOne);
    mix(1);  // 0 -> 9: reflected at 6 to 3 (less one unit), backward
    EXPECT_EQ(once.position, 3 * kOne - 1);
    EXPECT_EQ(once.direction, kBackward);
    Voice& twice = startVoice(s, 13 * kOne);
    mix(1);  // 0 -> 13: at 6 to -1 (less one unit), then at 2 to 5 exactly
    EXPECT_EQ(twice.position, 5 * kOne);
    EXPECT_EQ(twice.direction, kForward);
    Voice& many = startVoice(s, 1001 * kOne);
    for (int i = 0; i < 50; ++i) {
        mix(3);
        ASSERT_GE(many.position, 2 * kOne - 1);
        ASSERT_LE(many.position, 6 * kOne);
    }
}

// Steps of 0, steps of 256 frames or more, and quotients beyond 32 bits never fault.
TEST_F(Mixer, OpenStepsNeverFault) {
    const Sample loop = makeSample(std::vector<std::int16_t>(1000, 100), kLoopForward, 0, 1000);
    Voice& still = startVoice(loop, 0);
    still.position = 10 * kOne;
    const std::vector<float> out = mix(100);
    EXPECT_EQ(still.position, 10 * kOne);
    EXPECT_FLOAT_EQ(out[198], 100.0f);

    Voice& fast = startVoice(loop, (300 * kOne) | 12345);
    mix(500);
    EXPECT_LT(fast.position >> 32, 1000u);

    Voice& huge = startVoice(loop, 70000 * kOne);
    mix(500);
    EXPECT_LT(huge.position >> 32, 1000u);

    const Sample once = makeSample(std::vector<std::int16_t>(1000, 7));
    Voice& slow = startVoice(once, 256);  // 1000 frames are 2^40 steps away
    mix(884);
    EXPECT_EQ(slow.position, 884u * 256u);
    EXPECT_EQ(slow.sample, &once);
}

TEST_F(Mixer, ARestartFadesInOverTheRampLength) {
    const Sample s = makeSample(std::vector<std::int16_t>(1000, 10000), kLoopForward, 0, 1000);
    Voice& v = startVoice(s, kOne, 0, 0);
    v.leftTarget = 127;  // levels 0: a ramp to 127 on the left
    const std::vector<float> out = mix(200);
    const float step = 127.0f / 255.0f / 128.0f;
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_NEAR(out[2 * 64], 10000.0f * step * 64, 0.05f);
    EXPECT_NEAR(out[2 * 127], 10000.0f * step * 127, 0.05f);
    EXPECT_FLOAT_EQ(out[2 * 150], 10000.0f * 127.0f / 255.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(v.leftLevel, 127 * 256);
    EXPECT_EQ(v.rampFramesRemaining, 0);
}

// During a ramp each frame is mixed with the current gains, which then grow
// by the increments one addition at a time.
TEST_F(Mixer, RampGainsGrowFrameByFrame) {
    std::vector<std::int16_t> values(300);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::int16_t>((i * 4099) % 60000 - 30000);
    const Sample s = makeSample(values, kLoopForward, 0, 300);
    Voice& v = startVoice(s, 0x0'9A5F'19C3ull, 0, 0);
    v.leftLevel = 20 * 256;
    v.rightLevel = 100 * 256;
    v.leftTarget = 90;
    v.rightTarget = 3;
    std::uint64_t position = v.position;
    const std::vector<float> out = mix(61);
    float cl = 20 * 256 / 256.0f / 255.0f, cr = 100 * 256 / 256.0f / 255.0f;
    const float il = 70.0f / 255.0f / 128.0f, ir = -97.0f / 255.0f / 128.0f;
    for (int i = 0; i < 61; ++i) {
        const auto p = static_cast<std::uint32_t>(position >> 32);
        const auto f = static_cast<std::uint32_t>(position);
        const float a = s.data[p];
        const float value =
            a + static_cast<float>(f >> 1) * (1.0f / 2147483648.0f) * static_cast<float>(s.data[p + 1] - s.data[p]);
        ASSERT_EQ(out[static_cast<size_t>(2 * i)], value * cl) << i;
        ASSERT_EQ(out[static_cast<size_t>(2 * i + 1)], value * cr) << i;
        cl += il;
        cr += ir;
        position += v.step;
    }
    EXPECT_EQ(v.leftLevel, static_cast<int>(std::lrint(cl * 255.0f * 256.0f)));
    EXPECT_EQ(v.rampFramesRemaining, 128 - 61);
}

TEST_F(Mixer, ATargetChangeDuringARampStartsANewFullRamp) {
    const Sample s = makeSample(std::vector<std::int16_t>(1000, 10000), kLoopForward, 0, 1000);
    Voice& v = startVoice(s, kOne, 0, 0);
    v.leftTarget = 100;
    v.rightTarget = 50;
    mix(64);
    EXPECT_EQ(v.rampFramesRemaining, 64);
    const int leftHalfway = v.leftLevel;
    EXPECT_NEAR(leftHalfway, 50 * 256, 2);
    v.rightTarget = 0;  // the left side keeps its target
    mix(1);
    EXPECT_EQ(v.rampFramesRemaining, 127);
    EXPECT_FLOAT_EQ(v.leftIncrement, static_cast<float>(100 - (leftHalfway >> 8)) / 255.0f / 128.0f);
    EXPECT_LT(v.rightIncrement, 0.0f);
    v.leftTarget = v.leftLevel >> 8;  // a side whose level does not change keeps increment 0
    mix(1);
    EXPECT_EQ(v.leftIncrement, 0.0f);
    EXPECT_NE(v.rightIncrement, 0.0f);
    EXPECT_EQ(v.rampFramesRemaining, 127);
}

TEST_F(Mixer, SilentVoicesMoveWithoutMixing) {
    const Sample s = makeSample(std::vector<std::int16_t>(100, 5000));
    Voice& v = startVoice(s, kOne, 0, 0);
    const std::vector<float> out = mix(50);
    EXPECT_EQ(v.position, 50 * kOne);
    for (float f : out) EXPECT_EQ(f, 0.0f);
    mix(60);
    EXPECT_EQ(v.sample, nullptr);
}

// A tick handler that starts voice 0 on its second call.
struct TickProbe {
    static inline int calls = 0;
    static inline Sample sample;
    static void handler(Song& song) {
        if (++calls == 2) startVoice(sample, kOne, 255, 255);
        song.framesPerTick = 300;
    }
};

TEST_F(Mixer, ATickInsideABlockSplitsItsMixing) {
    TickProbe::calls = 0;
    TickProbe::sample = makeSample(std::vector<std::int16_t>(4000, 1234), kLoopForward, 0, 4000);
    Song song{};
    song.tickHandler = &TickProbe::handler;
    song.framesPerTick = 300;
    ASSERT_TRUE(allocateRings());
    setCurrentSong(&song);
    setRingIndex(0);
    mixBlock();
    EXPECT_EQ(TickProbe::calls, 3);  // ticks at frames 0, 300 and 600
    EXPECT_EQ(song.framesLeftInTick, 16);  // the fourth tick is 16 frames into the next block
    EXPECT_EQ(ringIndex(), 1);
    const std::int16_t* pcm = pcmRing();
    EXPECT_EQ(pcm[2 * 299], 0);
    EXPECT_EQ(pcm[2 * 300], 1234);
    EXPECT_EQ(pcm[2 * 300 + 1], 1234);
    mixBlock();
    EXPECT_EQ(TickProbe::calls, 6);  // frames 900, 1200, 1500 of the music
    setCurrentSong(nullptr);
}

TEST(ConvertToPcm, RoundsToEvenAndSaturates) {
    const float in[18] = {0.5f, 1.5f, 2.5f, -0.5f, -1.5f, -2.5f, 32767.4f, 32767.5f, 40000.0f,
                          -32768.4f, -32768.5f, -1e9f, 1e9f, 100.49f, -100.51f, 0.0f, 7.0f, -7.0f};
    const std::int16_t expected[18] = {0, 2, 2, 0, -2, -2, 32767, 32767, 32767,
                                       -32768, -32768, -32768, 32767, 100, -101, 0, 7, -7};
    std::int16_t out[18] = {};
    convertToPcm(out, in, 9);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(out[i], expected[i]) << i;
}

// The conversion as described: saturate to -32768..32767, otherwise the
// nearest integer, a tie going to the even neighbour.
std::int16_t referencePcm(float x) {
    const double v = x;
    if (v >= 32767.0) return 32767;
    if (v <= -32768.0) return -32768;
    const double below = std::floor(v);
    const double rest = v - below;
    double r = rest > 0.5 ? below + 1 : below;
    if (rest == 0.5) r = std::fmod(below, 2.0) == 0.0 ? below : below + 1;
    return static_cast<std::int16_t>(r);
}

// Every hard value at every position of blocks of 1 to 7 frames, so that it
// meets each lane of the four-wide loop and each place of the scalar tail.
// Values beyond the 32-bit integers (3e9 and more) saturate too, not only
// those that the 16-bit packing saturates by itself.
TEST(ConvertToPcm, HardValuesAtEveryPosition) {
    const float hard[] = {0.5f,     1.5f,     2.5f,      -0.5f,     -1.5f,    -2.5f,    32766.5f, 32767.5f,
                          32768.0f, 1e9f,     -32767.5f, -32768.5f, -32769.f, -1e9f,    100.5f,   -100.5f,
                          32767.0f, -32768.f, 0.49999997f, 3e9f,     -3e9f,    1e30f,    -1e30f,   INFINITY, -INFINITY};
    for (int frames = 1; frames <= 7; ++frames) {
        const int count = 2 * frames;
        for (int at = 0; at < count; ++at) {
            for (float h : hard) {
                std::vector<float> in(static_cast<size_t>(count));
                for (int k = 0; k < count; ++k) in[static_cast<size_t>(k)] = 3.25f * static_cast<float>(k) - 7.0f;
                in[static_cast<size_t>(at)] = h;
                std::vector<std::int16_t> out(static_cast<size_t>(count) + 2, 0x5A5A);
                convertToPcm(out.data(), in.data(), frames);
                for (int k = 0; k < count; ++k)
                    ASSERT_EQ(out[static_cast<size_t>(k)], referencePcm(in[static_cast<size_t>(k)]))
                        << frames << " frames, " << h << " at " << at << ", checking " << k;
                EXPECT_EQ(out[static_cast<size_t>(count)], 0x5A5A) << "nothing past the frames";
            }
        }
    }
}

// The values a voice contributes, frame by frame, from the description of the
// mixing: v = a + (floor(f / 2) / 2^31) x (b - a), times the current gains,
// which grow by the increments after each frame.
struct ReferenceVoice {
    std::uint64_t position;
    std::uint64_t step;
    bool backward;
    float cl, cr, il, ir;

    std::vector<float> mix(const Sample& s, int frames) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            const auto p = static_cast<std::uint32_t>(position >> 32);
            const auto f = static_cast<std::uint32_t>(position);
            const float a = s.data[p];
            const float value = a + static_cast<float>(f >> 1) * (1.0f / 2147483648.0f) *
                                        static_cast<float>(s.data[p + 1] - s.data[p]);
            out.push_back(value * cl);
            out.push_back(value * cr);
            cl += il;
            cr += ir;
            position = backward ? position - step : position + step;
        }
        return out;
    }
};

// Extreme sample values and fractions, mixed with constant gains and during a
// ramp, forward and backward, for every frame count from 1 to 11: the last one
// to three frames of each call go through the scalar tail.
TEST_F(Mixer, ExtremesMixTheSameInTheFourWideLoopAndItsTail) {
    std::vector<std::int16_t> values(64);
    for (size_t i = 0; i < values.size(); ++i) values[i] = i % 3 == 0 ? 32767 : (i % 3 == 1 ? -32768 : 1);
    const Sample s = makeSample(values, kLoopForward, 0, 64);
    const std::uint64_t step = 0x1'FFFF'FFFFull;  // just under 2 frames: fractions near 2^32
    for (bool ramp : {false, true}) {
        for (bool backward : {false, true}) {
            for (int frames = 1; frames <= 11; ++frames) {
                SCOPED_TRACE(testing::Message() << (ramp ? "ramp" : "constant") << (backward ? " backward " : " forward ")
                                                << frames << " frames");
                Voice& v = startVoice(s, step, 255, 127);
                v.position = backward ? (50 * kOne) | 0xFFFF'FFFFull : (10 * kOne) | 0xFFFF'FFFFull;
                v.direction = backward ? kBackward : kForward;
                ReferenceVoice model{v.position, step, backward, 1.0f, 127.0f / 255.0f, 0.0f, 0.0f};
                if (ramp) {  // from 255 left, 0 right towards 0 left, 255 right
                    v.leftLevel = 255 * 256;
                    v.rightLevel = 0;
                    v.leftTarget = 0;
                    v.rightTarget = 255;
                    model.cl = 1.0f;
                    model.cr = 0.0f;
                    model.il = -255.0f / 255.0f / 128.0f;
                    model.ir = 255.0f / 255.0f / 128.0f;
                }
                const std::vector<float> expected = model.mix(s, frames);
                const std::vector<float> out = mix(frames);
                for (int k = 0; k < 2 * frames; ++k)
                    ASSERT_EQ(out[static_cast<size_t>(k)], expected[static_cast<size_t>(k)]) << "value " << k;
                EXPECT_EQ(v.position, model.position);
                if (ramp) {
                    EXPECT_EQ(v.leftLevel, static_cast<int>(std::lrint(model.cl * 255.0f * 256.0f)));
                    EXPECT_EQ(v.rightLevel, static_cast<int>(std::lrint(model.cr * 255.0f * 256.0f)));
                    EXPECT_EQ(v.rampFramesRemaining, 128 - frames);
                }
            }
        }
    }
}

}  // namespace
}  // namespace zemb::test
