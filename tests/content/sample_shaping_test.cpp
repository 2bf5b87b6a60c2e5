// The module generator's sample shaping: 8- and 16-bit storage at one level,
// decay envelopes, rate reduction, and the synthesised instruments' data.
#include <gtest/gtest.h>

#include <cmath>

#include "content/score/sample_shaping.h"
#include "content/score/synth.h"

namespace zemb::test {
namespace {

using xmgen::Bits;
using xmgen::Instrument;

TEST(SampleShaping, StoresEightBitAtTheLevelOfSixteenBit) {
    struct Case {
        double x, scale;
        int sixteen, eight;
    };
    const Case cases[] = {
        {0.0, 1.0, 0, 0},         {0.5, 1.0, 16384, 64},       {-0.5, 1.0, -16384, -64},
        {0.25, 2.0, 16384, 64},   {1.0, 1.0, 32767, 127},      {-1.0, 1.0, -32767, -128},
        {2.0, 1.0, 32767, 127},   {-3.0, 1.0, -32768, -128},   {0.001, 1.0, 33, 0},
    };
    for (const Case& c : cases) {
        Instrument a, b;
        xmgen::store(a, {c.x}, c.scale, Bits::Sixteen);
        xmgen::store(b, {c.x}, c.scale, Bits::Eight);
        EXPECT_TRUE(a.sixteenBit);
        EXPECT_FALSE(b.sixteenBit);
        EXPECT_EQ(a.data.at(0), c.sixteen) << c.x;
        EXPECT_EQ(b.data.at(0), c.eight) << c.x;
    }
}

TEST(SampleShaping, PeakScaleFindsTheLargestMagnitude) {
    EXPECT_DOUBLE_EQ(xmgen::peakScale({0.1, -0.5, 0.25}, 0.9), 1.8);
    EXPECT_GT(xmgen::peakScale({0.0, 0.0}, 0.9), 1e6) << "silence does not divide by zero";
}

// The envelope follows the exponential from 64 to 0 in at most 12 points.
TEST(SampleShaping, DecayEnvelopesFollowTheExponential) {
    for (double perSecond : {1.0, 2.2, 2.6, 6.0, 40.0}) {
        const auto points = xmgen::decayEnvelope(perSecond);
        ASSERT_GE(points.size(), 2u);
        ASSERT_LE(points.size(), 12u);
        EXPECT_EQ(points.front().x, 0);
        EXPECT_EQ(points.front().y, 64);
        EXPECT_EQ(points.back().y, 0);
        for (std::size_t i = 1; i < points.size(); ++i) {
            EXPECT_GT(points[i].x, points[i - 1].x) << perSecond;
            EXPECT_LT(points[i].y, points[i - 1].y) << perSecond;
            if (i + 1 == points.size()) continue;
            const double expected = 64 * std::exp(-perSecond * points[i].x * xmgen::kTickSeconds);
            EXPECT_NEAR(points[i].y, expected, 0.2 * expected + 1.0) << perSecond << " point " << i;
        }
    }
}

double rms(const std::vector<double>& x, std::size_t from) {
    double e = 0;
    for (std::size_t i = from; i < x.size() - from; ++i) e += x[i] * x[i];
    return std::sqrt(e / static_cast<double>(x.size() - 2 * from));
}

// At a third less rate a tone well below the new Nyquist frequency keeps its
// level and one above it is gone.
TEST(SampleShaping, ReducingTheRateKeepsTheBandAndDropsWhatIsAbove) {
    struct Case {
        double frequency, minRatio, maxRatio;
    };
    const double rate = 16726, factor = 1.5;
    const Case cases[] = {{200, 0.98, 1.02}, {2000, 0.98, 1.02}, {4500, 0.9, 1.02}, {7000, 0.0, 0.01}};
    for (const Case& c : cases) {
        std::vector<double> x(8000);
        for (std::size_t i = 0; i < x.size(); ++i) x[i] = std::sin(2 * 3.14159265358979 * c.frequency * i / rate);
        const std::vector<double> y = xmgen::reduceRate(x, factor);
        EXPECT_EQ(y.size(), static_cast<std::size_t>(8000 / factor));
        const double ratio = rms(y, 100) / rms(x, 150);
        EXPECT_GE(ratio, c.minRatio) << c.frequency << " Hz";
        EXPECT_LE(ratio, c.maxRatio) << c.frequency << " Hz";
    }
}

// Every instrument's data fits its format, its loop lies inside the data, and
// its envelope is one the format can hold.
TEST(SynthesisedInstruments, FitTheirFormat) {
    for (const std::string& name : xmgen::synthNames()) {
        Instrument ins;
        ASSERT_TRUE(xmgen::synthesise(name, ins)) << name;
        ASSERT_FALSE(ins.data.empty()) << name;
        const int low = ins.sixteenBit ? -32768 : -128, high = ins.sixteenBit ? 32767 : 127;
        int peak = 0;
        std::size_t atLimit = 0;
        for (int v : ins.data) {
            if (!ins.sixteenBit) {  // 16-bit values fill their type: only 8-bit ones can leave the range
                ASSERT_GE(v, low) << name;
                ASSERT_LE(v, high) << name;
            }
            peak = std::max(peak, std::abs(v));
            atLimit += v <= low || v >= high;
        }
        EXPECT_GT(peak, high / 2) << name << " uses its range";
        EXPECT_LE(atLimit * 1000, ins.data.size()) << name << ": at most 0.1% of the values clipped";
        if (ins.loop) {
            EXPECT_GT(ins.loopLength, 0u) << name;
            EXPECT_LE(std::uint64_t{ins.loopStart} + ins.loopLength, ins.data.size()) << name;
        }
        EXPECT_LE(ins.volumeEnvelope.size(), 12u) << name;
        for (std::size_t i = 1; i < ins.volumeEnvelope.size(); ++i)
            EXPECT_GT(ins.volumeEnvelope[i].x, ins.volumeEnvelope[i - 1].x) << name;
    }
}

}  // namespace
}  // namespace zemb::test
