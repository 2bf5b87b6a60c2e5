// Track evaluation: the Hermite segments, looping, activity, the random helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "ops/factory.h"
#include "ops/operator_classes.h"
#include "ops/track.h"
#include "platform/random/random.h"
#include "record_builder.h"
#include "content/registry/register_operators.h"

namespace zemb::test {
namespace {

class Tracks : public ::testing::Test {
protected:
    void SetUp() override { registerAllOperators(); }

    // A SquashOp whose parameter 2 is the byte track given.
    std::unique_ptr<Operator> squash(std::uint8_t lastKey, std::uint8_t flags,
                                     const std::vector<std::pair<std::int16_t, std::uint8_t>>& keys) {
        return read(RecordBuilder(SquashOp::kType).byte(0).byte(0).byteTrack(lastKey, flags, keys).bytes());
    }
    // A TwistOp whose parameter 2 is the word track given.
    std::unique_ptr<Operator> twist(std::uint8_t lastKey, std::uint8_t flags, const std::vector<std::int16_t>& words) {
        return read(RecordBuilder(TwistOp::kType).byte(0).byte(0).wordTrack(lastKey, flags, words).bytes());
    }
    // A record that cannot be read ends the test with its error (the callers
    // use the operator right away).
    std::unique_ptr<Operator> read(const Bytes& record) {
        const ReadResult r = readOperator(record.data(), record.data() + record.size());
        if (!r.op) throw std::runtime_error("record not read: " + r.error);
        return std::unique_ptr<Operator>(r.op);
    }
};

// Keys of the BendOp example: (0.0, 1.0) and (25.53125, 0.0).
const std::vector<std::pair<std::int16_t, std::uint8_t>> kFall{{0, 0xFF}, {0x0662, 0}};
// TwistOp example: (0, 3.140625), (10.53125, -4.46875), (24.875, -8.734375), (30, 6.40625).
const std::vector<std::int16_t> kTwist{0, 201, 674, -286, 1592, -559, 1920, 410};

TEST_F(Tracks, HermiteBasis) {
    struct Case {
        float s;
        HermiteWeights h;
    };
    const Case cases[] = {
        {0.0f, {1.0f, 0.0f, 0.0f, 0.0f}},
        {1.0f, {0.0f, 1.0f, 0.0f, 0.0f}},
        {0.5f, {0.5f, 0.5f, 0.125f, -0.125f}},
        {-0.5f, {0.0f, 1.0f, -1.125f, -0.375f}},
    };
    for (const Case& c : cases) {
        const HermiteWeights h = hermiteBasis(c.s);
        EXPECT_EQ(h.h00, c.h.h00) << c.s;
        EXPECT_EQ(h.h01, c.h.h01) << c.s;
        EXPECT_EQ(h.h10, c.h.h10) << c.s;
        EXPECT_EQ(h.h11, c.h.h11) << c.s;
    }
}

TEST_F(Tracks, ScalarValues) {
    struct Case {
        const char* name;
        float t;
        float value;
    };
    std::unique_ptr<Operator> fall = squash(1, 0, kFall);
    const Case fallCases[] = {
        {"first key", 0.0f, 1.0f},
        {"middle (m0 = -0.625, m1 = -0.375)", 12.765625f, 0.46875f},
        {"last key", 25.53125f, 0.0f},
        {"after the last key", 26.0f, 0.0f},
        {"far after", 1000.0f, 0.0f},
        {"extrapolated before the first key", -12.765625f, 0.84375f},
    };
    for (const Case& c : fallCases) EXPECT_EQ(fall->trackScalar(2, c.t), c.value) << c.name;

    // Keys (0,0) (1,1) (2,0) (3,1): tangents with neighbours on both sides.
    std::unique_ptr<Operator> zigzag = twist(3, 0, {0, 0, 64, 64, 128, 0, 192, 64});
    const Case zigzagCases[] = {
        {"first segment", 0.5f, 0.578125f},
        {"inner segment", 1.5f, 0.5625f},
        {"last segment", 2.5f, 0.390625f},
    };
    for (const Case& c : zigzagCases) EXPECT_EQ(zigzag->trackScalar(2, c.t), c.value) << c.name;
}

TEST_F(Tracks, InnerKeysAreHitExactly) {
    std::unique_ptr<Operator> op = twist(3, 0, kTwist);
    EXPECT_EQ(op->trackScalar(2, 0.0f), 3.140625f);
    EXPECT_EQ(op->trackScalar(2, 10.53125f), -4.46875f);
    EXPECT_EQ(op->trackScalar(2, 24.875f), -8.734375f);
    EXPECT_EQ(op->trackScalar(2, 30.0f), 6.40625f);
}

TEST_F(Tracks, OneKeyHoldsEverywhere) {
    std::unique_ptr<Operator> op = squash(0, 0, {{320, 0x80}});
    const float value = 128.0f * 0.003921569f;
    for (float t : {-100.0f, 0.0f, 5.0f, 6.0f, 1e6f}) EXPECT_EQ(op->trackScalar(2, t), value) << t;
    EXPECT_TRUE(op->trackActive(2, 5.0f));
    for (float t : {4.99f, 5.01f, 0.0f}) EXPECT_FALSE(op->trackActive(2, t)) << t;
}

TEST_F(Tracks, ActiveFromFirstToLastKey) {
    std::unique_ptr<Operator> op = twist(3, 0, kTwist);
    const std::pair<float, bool> cases[] = {{-0.001f, false}, {0.0f, true},   {15.0f, true},
                                            {30.0f, true},    {30.001f, false}, {100.0f, false}};
    for (auto [t, active] : cases) EXPECT_EQ(op->trackActive(2, t), active) << t;
}

TEST_F(Tracks, LoopingRepeatsAndIsAlwaysActive) {
    std::unique_ptr<Operator> op = squash(1, 1, {{0, 0x10}, {640, 0xF0}});
    EXPECT_EQ(op->trackScalar(2, 25.0f), op->trackScalar(2, 5.0f));
    EXPECT_EQ(op->trackScalar(2, 13.0f), op->trackScalar(2, 3.0f));
    for (float t : {-5.0f, 0.0f, 25.0f, 1000.0f}) EXPECT_TRUE(op->trackActive(2, t)) << t;
}

TEST_F(Tracks, VectorComponentsAreIndependent) {
    // (time, x, y, z) keys; each component must equal a scalar track of (time, that component).
    const std::vector<std::int16_t> times{0, 300, 700, 1920};
    const std::vector<std::int16_t> xs{10, -400, 90, 5}, ys{-64, 64, 1000, -1000}, zs{0, 0, 0, 640};
    std::vector<std::int16_t> words;
    for (int k = 0; k < 4; ++k) words.insert(words.end(), {times[k], xs[k], ys[k], zs[k]});
    std::unique_ptr<Operator> animator = read(
        RecordBuilder(NodeAnimatorOp::kType).byte(0).wordTrack(3, 0, words).wordTrack(3, 0, words)
            .wordTrack(3, 0, words).byte(0).bytes());
    auto scalarOf = [&](const std::vector<std::int16_t>& values) {
        std::vector<std::int16_t> keyWords;
        for (int k = 0; k < 4; ++k) keyWords.insert(keyWords.end(), {times[k], values[k]});
        return twist(3, 0, keyWords);
    };
    auto x = scalarOf(xs), y = scalarOf(ys), z = scalarOf(zs);
    for (float t : {-3.0f, 0.0f, 2.5f, 4.6875f, 8.0f, 20.0f, 30.0f, 40.0f}) {
        const Vec3 v = animator->trackVector(2, t);
        EXPECT_EQ(v.x, x->trackScalar(2, t)) << t;
        EXPECT_EQ(v.y, y->trackScalar(2, t)) << t;
        EXPECT_EQ(v.z, z->trackScalar(2, t)) << t;
    }
}

// Track evaluation as described, in double precision, on keys (time, value):
// the first segment whose end is at or after t (or none: the last value),
// tangents 0.625 d / 0.375 d without a neighbour, else weighted by the
// segment's share of the span; looping by fmod over the last key's time.
double hermiteModel(const std::vector<std::pair<double, double>>& keys, bool loops, double t) {
    const int n = static_cast<int>(keys.size());
    if (loops) t = std::fmod(t, keys[n - 1].first);
    int i = 0;
    while (i < n - 1 && t > keys[i + 1].first) ++i;
    if (i == n - 1) return keys[n - 1].second;
    const auto [t0, y0] = keys[i];
    const auto [t1, y1] = keys[i + 1];
    const double span = t1 - t0, s = (t - t0) / span, d = y1 - y0;
    const double m0 = i == 0 ? 0.625 * d
                             : (1.125 * (y0 - keys[i - 1].second) + 0.125 * d) * span / (t1 - keys[i - 1].first);
    const double m1 = i + 2 > n - 1 ? 0.375 * d
                                    : 0.375 * ((keys[i + 2].second - y1) + d) * span / (keys[i + 2].first - t0);
    const double h01 = 3 * s * s - 2 * s * s * s;
    return (1 - h01) * y0 + h01 * y1 + (s * s * s - 2 * s * s + s) * m0 + (s * s * s - s * s) * m1;
}

// Scalar word tracks of several shapes, each evaluated before the first key,
// at every key, at three points inside every segment and after the last key.
TEST_F(Tracks, ScalarTracksFollowTheHermiteModel) {
    struct Case {
        const char* name;
        std::uint8_t flags;
        std::vector<std::int16_t> words;  // time, value pairs in 1/64
    };
    const Case cases[] = {
        {"two keys", 0, {0, 100, 640, -300}},
        {"the TwistOp example", 0, kTwist},
        {"uneven spacing", 0, {-128, 64, 0, 640, 32, -64, 900, 0, 1000, 5000}},
        {"zigzag", 0, {0, 0, 64, 64, 128, 0, 192, 64}},
        {"looping", 1, {0, 64, 300, 1000, 640, -200}},
        {"looping, late start", 1, {320, 0, 640, 640, 1280, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<double, double>> keys;
        for (std::size_t k = 0; k + 1 < c.words.size(); k += 2) keys.push_back({c.words[k] / 64.0, c.words[k + 1] / 64.0});
        std::unique_ptr<Operator> op = twist(static_cast<std::uint8_t>(keys.size() - 1), c.flags, c.words);
        std::vector<double> times{keys.front().first - 3.0, keys.back().first + 0.5, keys.back().first + 40.0};
        for (std::size_t k = 0; k < keys.size(); ++k) {
            times.push_back(keys[k].first);
            if (k + 1 < keys.size())
                for (double f : {0.25, 0.5, 0.8}) times.push_back(keys[k].first + f * (keys[k + 1].first - keys[k].first));
        }
        if (c.flags & 1) times.insert(times.end(), {-2.5, 25.0, 37.0});
        for (double t : times) {
            const double expected = hermiteModel(keys, c.flags & 1, static_cast<float>(t));
            EXPECT_NEAR(op->trackScalar(2, static_cast<float>(t)), expected, 1e-5 * (1 + std::fabs(expected)))
                << "t = " << t;
        }
    }
}

// By hand: keys (0, 16/255) and (10, 240/255), looping. At t = 25 (t' = 5,
// s = 0.5) the value is the mean plus (m0 - m1) / 8 with m0 = 0.625 d and
// m1 = 0.375 d: (128 + 7) / 255. At t = -5 the time keeps its sign and the
// first segment is extrapolated at s = -0.5: h00 = 0, h01 = 1, h10 = -1.125,
// h11 = -0.375: y1 - 1.125 * 0.625 d - 0.375 * 0.375 d = (240 - 189) / 255.
TEST_F(Tracks, LoopingValuesByHand) {
    std::unique_ptr<Operator> op = squash(1, 1, {{0, 16}, {640, 240}});
    EXPECT_NEAR(op->trackScalar(2, 25.0f), 135.0 / 255, 1e-6);
    EXPECT_NEAR(op->trackScalar(2, 5.0f), 135.0 / 255, 1e-6);
    EXPECT_NEAR(op->trackScalar(2, -5.0f), 51.0 / 255, 1e-6);
    EXPECT_NEAR(op->trackScalar(2, 10.0f), 16.0 / 255, 1e-6);  // the period's end wraps to key 0
    EXPECT_NEAR(op->trackScalar(2, 9.999f), 240.0 / 255, 1e-3);
}

// Only bit 0 of the flags loops.
TEST_F(Tracks, OnlyFlagBitZeroLoops) {
    std::unique_ptr<Operator> op = squash(1, 0xFE, {{0, 16}, {640, 240}});
    EXPECT_EQ(op->trackScalar(2, 25.0f), 240.0f * 0.003921569f);
    EXPECT_FALSE(op->trackActive(2, 25.0f));
}

// Cases whose result the format leaves open: each has a fixed, safe answer.
TEST_F(Tracks, MalformedTracksGiveSafeValues) {
    // A last-key byte beyond the data: only the keys present count.
    std::unique_ptr<Operator> longer = squash(200, 0, kFall);
    std::unique_ptr<Operator> exact = squash(1, 0, kFall);
    for (float t : {-1.0f, 3.0f, 25.53125f, 40.0f}) {
        EXPECT_EQ(longer->trackScalar(2, t), exact->trackScalar(2, t)) << t;
        EXPECT_EQ(longer->trackActive(2, t), exact->trackActive(2, t)) << t;
    }
    // A last-key byte below the data: the keys after it are ignored.
    std::unique_ptr<Operator> shorter = squash(0, 0, kFall);
    EXPECT_EQ(shorter->trackScalar(2, 20.0f), 1.0f);
    EXPECT_FALSE(shorter->trackActive(2, 20.0f));
    // No key at all.
    std::unique_ptr<Operator> empty = squash(0, 0, {});
    EXPECT_EQ(empty->trackScalar(2, 1.0f), 0.0f);
    EXPECT_FALSE(empty->trackActive(2, 1.0f));
    // Two keys at the same time: the later key's value.
    std::unique_ptr<Operator> same = squash(1, 0, {{64, 0}, {64, 0xFF}});
    EXPECT_EQ(same->trackScalar(2, 1.0f), 1.0f);
    EXPECT_EQ(same->trackScalar(2, 0.0f), 1.0f);
    // Looping with a period of 0: evaluated as if it did not loop.
    std::unique_ptr<Operator> zeroPeriod = squash(1, 1, {{-640, 0}, {0, 0xFF}});
    EXPECT_EQ(zeroPeriod->trackScalar(2, -10.0f), 0.0f);
    EXPECT_EQ(zeroPeriod->trackScalar(2, 0.0f), 1.0f);
    EXPECT_TRUE(zeroPeriod->trackActive(2, 50.0f));
}

// The generator state whose next rand() returns `value`.
std::uint32_t stateBefore(int value) {
    // Inverse of the multiplier modulo 2^32 by Newton's iteration.
    const std::uint32_t a = 1103515245u;
    std::uint32_t inverse = a;
    for (int i = 0; i < 5; ++i) inverse *= 2u - a * inverse;
    const std::uint32_t next = static_cast<std::uint32_t>(value) << 16;
    return (next - 12345u) * inverse;
}

TEST_F(Tracks, RandomHelpersCoverTheirRange) {
    const std::uint32_t saved = randState();
    const std::pair<int, float> units[] = {{0, 0.0f}, {32767, 1.0f}, {16384, 16384.0f * 0.000030518509f}};
    for (auto [drawn, unit] : units) {
        setRandState(stateBefore(drawn));
        EXPECT_EQ(randomUnit(), unit) << drawn;
        setRandState(stateBefore(drawn));
        EXPECT_EQ(randomSigned(), 2.0f * unit - 1.0f) << drawn;
    }
    setRandState(saved);
}

}  // namespace
}  // namespace zemb::test
