/*
 * Turns sample data in doubles into XM instrument fields. It scales samples to a peak and
 * quantises them to 8 or 16 bits. It sets relative note and finetune against 8363 Hz at note 48,
 * fits a volume envelope to an exponential decay, and lowers sample rates with a Blackman-windowed
 * sinc filter.
 */
#include "content/score/sample_shaping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zemb::xmgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBaseRate = 8363.0;  // playback rate of real note 48 (C-4)

double blackman(double u) {  // u in -1..1
    return 0.42 + 0.5 * std::cos(kPi * u) + 0.08 * std::cos(2 * kPi * u);
}

}  // namespace

// The 1e-9 floor keeps silent or empty input from dividing by zero. For example, peak 0.9 with a
// largest magnitude of 0.5 gives 1.8.
double peakScale(const std::vector<double>& x, double peak) {
    double m = 1e-9;
    for (double v : x) m = std::max(m, std::fabs(v));
    return peak / m;
}

void store(Instrument& ins, const std::vector<double>& x, double scale, Bits bits) {
    const bool sixteen = bits == Bits::Sixteen;
    // 8-bit data uses a full scale of about 128, so ±1.0 maps to ±128, clamped to -128..127. It is
    // still held in the int16 array.
    const double full = sixteen ? 32767.0 : 32767.0 / 256.0;
    const long low = sixteen ? -32768 : -128, high = sixteen ? 32767 : 127;
    ins.sixteenBit = sixteen;
    ins.data.resize(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        ins.data[i] = static_cast<std::int16_t>(std::clamp(std::lround(x[i] * scale * full), low, high));
}

void tune(Instrument& ins, double rate, int nativeNote) {
    // Semitones from 8363 Hz, shifted by the note the sample plays. For example, a rate of 16726
    // with nativeNote 48 gives 12 semitones: relativeNote 12, finetune 0. Any fraction becomes
    // finetune in 1/128 semitone.
    const double semis = 12.0 * std::log2(rate / kBaseRate) + (48 - nativeNote);
    const int rel = static_cast<int>(std::lround(semis));
    ins.relativeNote = static_cast<std::int8_t>(rel);
    ins.finetune = static_cast<std::int8_t>(std::clamp<long>(std::lround((semis - rel) * 128.0), -128, 127));
}

// Points near where the curve passes these levels, on whole ticks and with the
// curve's value there; linear in between is close to the exponential (a little
// above it), and the last point ends the note.
std::vector<EnvelopePoint> decayEnvelope(double perSecond) {
    std::vector<EnvelopePoint> points;
    // The tick at which 64·e^(−perSecond·t) falls to `level`. Level 64 gives tick 0 with value 64,
    // so the first point is always kept and points.back() below is never empty.
    auto tickOf = [&](double level) { return std::lround(std::log(64.0 / level) / perSecond / kTickSeconds); };
    for (int level : {64, 48, 34, 24, 16, 11, 7, 4, 2, 1}) {
        const long tick = tickOf(level);
        const long value = std::lround(64.0 * std::exp(-perSecond * static_cast<double>(tick) * kTickSeconds));
        if (value < 1 || tick > 0xFFFF) break;
        // Rounding can merge nearby levels on fast decays. Only points strictly later and lower
        // are kept.
        if (!points.empty() && (tick <= points.back().x || value >= points.back().y)) continue;
        points.push_back({static_cast<std::uint16_t>(tick), static_cast<std::uint16_t>(value)});
    }
    // Ends at the tick where the curve reaches 0.5, at least one tick after the last point, and
    // within 16 bits.
    const long end = std::clamp<long>(tickOf(0.5), points.back().x + 1, 0xFFFF);
    points.push_back({static_cast<std::uint16_t>(end), 0});
    return points;
}

// Output frame j is centred on input position j·factor. It sums inputs within ±half through a sinc
// low-pass at 0.45/factor, windowed over half+1. Near the ends, inputs outside the signal are left
// out. For example, factor 2 gives cutoff 0.225 and half 32, and 10 inputs give 5 outputs.
std::vector<double> reduceRate(const std::vector<double>& x, double factor) {
    const double cutoff = 0.45 / factor;  // cycles per input frame
    const int half = static_cast<int>(std::ceil(16 * factor));
    const auto n = static_cast<std::size_t>(static_cast<double>(x.size()) / factor);
    std::vector<double> y(n);
    for (std::size_t j = 0; j < n; ++j) {
        const double centre = static_cast<double>(j) * factor;
        const long first = static_cast<long>(std::ceil(centre)) - half, last = static_cast<long>(centre) + half;
        double sum = 0;
        for (long i = std::max(first, 0L); i <= last && i < static_cast<long>(x.size()); ++i) {
            const double d = centre - static_cast<double>(i);
            const double arg = 2 * kPi * cutoff * d;
            const double sinc = d == 0 ? 1.0 : std::sin(arg) / arg;
            sum += x[static_cast<std::size_t>(i)] * 2 * cutoff * sinc * blackman(d / (half + 1));
        }
        y[j] = sum;
    }
    return y;
}

}  // namespace zemb::xmgen
