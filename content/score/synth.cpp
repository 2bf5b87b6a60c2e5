#include "content/score/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "content/score/sample_shaping.h"

namespace zemb::xmgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

// Deterministic noise (the samples must be the same on every build).
class Noise {
public:
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
    }

private:
    std::uint32_t state_ = 0x5EED1234u;
};

// One-pole filters.
struct LowPass {
    double a, y = 0;
    explicit LowPass(double cutoff, double rate) : a(1 - std::exp(-kTwoPi * cutoff / rate)) {}
    double step(double x) { return y += a * (x - y); }
};
struct HighPass {
    LowPass lp;
    HighPass(double cutoff, double rate) : lp(cutoff, rate) {}
    double step(double x) { return x - lp.step(x); }
};

// A resonant state-variable low-pass, for the tonal instruments.
struct Svf {
    double low = 0, band = 0;
    double step(double x, double cutoff, double rate, double q) {
        const double f = 2 * std::sin(kPi * std::min(cutoff, rate * 0.16) / rate);
        low += f * band;
        const double high = x - low - q * band;
        band += f * high;
        return low;
    }
};

double noteFrequency(int note) { return 440.0 * std::pow(2.0, (note - 57) / 12.0); }  // 0-based, 57 = A-4

// A band-limited sawtooth of `cycles` whole cycles over `length` frames, from harmonics
// below `maxHarmonic`; `phase` offsets it. Whole cycles make the loop seamless.
void addSaw(std::vector<double>& x, double cycles, int maxHarmonic, double amp, double phase) {
    const double n = static_cast<double>(x.size());
    for (int h = 1; h <= maxHarmonic; ++h) {
        const double a = amp / h * (h % 2 ? 1 : -1);
        const double w = kTwoPi * cycles * h / n;
        for (std::size_t i = 0; i < x.size(); ++i) x[i] += a * std::sin(w * static_cast<double>(i) + phase * h);
    }
}

void addSquare(std::vector<double>& x, double cycles, int maxHarmonic, double amp) {
    const double n = static_cast<double>(x.size());
    for (int h = 1; h <= maxHarmonic; h += 2) {
        const double w = kTwoPi * cycles * h / n;
        for (std::size_t i = 0; i < x.size(); ++i) x[i] += amp / h * std::sin(w * static_cast<double>(i));
    }
}

// ---- storing ----
//
// Drums and effects are 8-bit: they are loud, short or noisy, and their rounding
// noise stays about 35 dB or more under them where they are loud. Long decays are
// taken out of the data and given to the volume envelope instead (crash, boom,
// riser, pluck, bell), so the 8-bit data stays near full scale for the whole
// note and the noise falls with the note. Of the looped tones the bass and the
// lead are 8-bit (loud and bright: 45 dB and more above their rounding noise);
// the pad is soft, sustained and dark, where white rounding noise would be
// heard in the breakdown, so it stays 16-bit.

Instrument make(const char* name, const std::vector<double>& x, double scale, Bits bits, double rate, int native) {
    Instrument ins;
    ins.name = name;
    store(ins, x, scale, bits);
    tune(ins, rate, native);
    return ins;
}

// Fades the last `seconds` of x out linearly, so that a cut sample ends without a click.
void fadeTail(std::vector<double>& x, double rate, double seconds) {
    const auto n = static_cast<long>(x.size());
    const long frames = std::min(n, static_cast<long>(rate * seconds));
    for (long i = n - frames; i < n; ++i) x[static_cast<std::size_t>(i)] *= static_cast<double>(n - i) / frames;
}

// A non-looped note whose decay the envelope makes; a key-off fades it out fast.
void decayByEnvelope(Instrument& ins, double perSecond) {
    ins.volumeEnvelope = decayEnvelope(perSecond);
    ins.fadeout = 4096;
}

// ---- drums ----

Instrument kick() {
    const double rate = 22050;
    const int n = static_cast<int>(rate * 0.42);
    std::vector<double> x(n);
    double phase = 0;
    Noise noise;
    for (int i = 0; i < n; ++i) {
        const double t = i / rate;
        const double f = 46 + 130 * std::exp(-t * 28) + 300 * std::exp(-t * 180);
        phase += kTwoPi * f / rate;
        const double body = std::sin(phase) * std::exp(-t * 7.5) * (1 - std::exp(-t * 2000));
        const double click = noise.next() * std::exp(-t * 400) * 0.25;
        x[i] = std::tanh(1.6 * (body + click));
    }
    fadeTail(x, rate, 0.02);
    return make("kick", x, peakScale(x, 0.95), Bits::Eight, rate, 48);
}

Instrument snare() {
    const double rate = 33452;
    const int n = static_cast<int>(rate * 0.28);
    std::vector<double> x(n);
    Noise noise;
    HighPass hp(700, rate);
    LowPass lp(9000, rate);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = i / rate;
        phase += kTwoPi * (185 + 60 * std::exp(-t * 40)) / rate;
        const double tone = std::sin(phase) * std::exp(-t * 22) * 0.7;
        const double hiss = lp.step(hp.step(noise.next())) * std::exp(-t * 13) * 0.9;
        x[i] = std::tanh(1.3 * (tone + hiss)) * (1 - std::exp(-t * 3000));
    }
    fadeTail(x, rate, 0.02);
    return make("snare", x, peakScale(x, 0.95), Bits::Eight, rate, 48);
}

Instrument clap() {
    const double rate = 16726;
    const int n = static_cast<int>(rate * 0.35);
    std::vector<double> x(n);
    Noise noise;
    Svf bp;
    for (int i = 0; i < n; ++i) {
        const double t = i / rate;
        double env = std::exp(-t * 9);
        for (double b : {0.0, 0.011, 0.022})
            if (t >= b && t < b + 0.011) env = std::max(env, std::exp(-(t - b) * 180));
        bp.step(noise.next(), 1300, rate, 0.6);
        x[i] = bp.band * env;
    }
    fadeTail(x, rate, 0.02);
    return make("clap", x, peakScale(x, 0.95), Bits::Eight, rate, 48);
}

Instrument hat(const char* name, double decay, double length) {
    const double rate = 33452;
    const int n = static_cast<int>(rate * length);
    std::vector<double> x(n);
    Noise noise;
    HighPass hp1(6500, rate), hp2(6500, rate);
    // A few inharmonic square partials give the metallic ring.
    const double partials[6] = {2960, 3610, 4270, 5180, 6030, 7410};
    for (int i = 0; i < n; ++i) {
        const double t = i / rate;
        double metal = 0;
        for (double f : partials) metal += std::sin(kTwoPi * f * t) > 0 ? 0.18 : -0.18;
        x[i] = hp2.step(hp1.step(noise.next() * 0.8 + metal)) * std::exp(-t * decay) * (1 - std::exp(-t * 4000));
    }
    fadeTail(x, rate, 0.01);
    return make(name, x, peakScale(x, 0.9), Bits::Eight, rate, 48);
}

// Noise with a ringing band. The data is the crash without its decay: a quarter
// second of attack, then 0.3 s of the same noise that loops while the envelope
// lets it die away over 1.8 s.
Instrument crash() {
    const double rate = 16726;
    const int attack = static_cast<int>(rate * 0.25), loop = static_cast<int>(rate * 0.3);
    const int n = attack + loop;
    std::vector<double> x(n), decaying(n);
    Noise noise;
    HighPass hp(4000, rate);
    Svf ring;
    for (int i = 0; i < n; ++i) {
        const double t = i / rate;
        const double s = hp.step(noise.next());
        ring.step(s, 5200, rate, 0.3);
        x[i] = (s * 0.7 + ring.band * 0.6) * (1 - std::exp(-t * 900));
        decaying[i] = x[i] * std::exp(-t * 2.2);
    }
    Instrument ins = make("crash", x, peakScale(decaying, 0.9), Bits::Eight, rate, 48);
    ins.loop = true;
    ins.loopStart = static_cast<std::uint32_t>(attack);
    ins.loopLength = static_cast<std::uint32_t>(loop);
    decayByEnvelope(ins, 2.2);
    return ins;
}

// A deep falling boom for section starts; its decay is the envelope's.
Instrument boom() {
    const double rate = 5512.5;
    const int n = static_cast<int>(rate * 1.5);
    std::vector<double> x(n);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = i / rate;
        phase += kTwoPi * (38 + 90 * std::exp(-t * 6)) / rate;
        x[i] = std::tanh(1.4 * std::sin(phase)) * (1 - std::exp(-t * 600));
    }
    fadeTail(x, rate, 0.05);
    Instrument ins = make("boom", x, peakScale(x, 0.95), Bits::Eight, rate, 48);
    decayByEnvelope(ins, 2.5);
    return ins;
}

// Filtered noise sweeping up over 2.4 seconds: the riser before a drop. Made at
// 16,726 Hz, stored at two thirds of that (the band stays below 5 kHz), with its
// rise from a tenth to full level in the envelope.
Instrument riser() {
    const double rate = 16726, length = 2.4;
    const int n = static_cast<int>(rate * length);
    std::vector<double> x(n), rising(n);
    Noise noise;
    Svf f;
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = i / rate;
        const double k = t / length;
        f.step(noise.next(), 300 + 7000 * k * k, rate, 0.35);
        phase += kTwoPi * (200 + 1400 * k * k) / rate;
        x[i] = (f.band * 0.8 + std::sin(phase) * 0.25) * (1 - std::exp(-(length - t) * 60));
        rising[i] = x[i] * (0.1 + 0.9 * k);
    }
    const double factor = 1.5;
    Instrument ins = make("riser", reduceRate(x, factor), peakScale(reduceRate(rising, factor), 0.9), Bits::Eight,
                          rate / factor, 48);
    ins.volumeEnvelope = {{0, 6}, {static_cast<std::uint16_t>(std::lround(length / kTickSeconds)), 64}};
    ins.fadeout = 4096;
    return ins;
}

// ---- tonal instruments: whole cycles over the loop ----

// Loop of `cycles` cycles of cell note `native` at its exact rate.
struct ToneLoop {
    double rate;
    int length;
    double cycles;
};

ToneLoop toneLoop(int native, int periodFrames, int cycles) {
    return {noteFrequency(native) * periodFrames, periodFrames * cycles, static_cast<double>(cycles)};
}

Instrument finishLoop(const char* name, const std::vector<double>& x, const ToneLoop& loop, int native, double peak,
                      Bits bits) {
    Instrument ins = make(name, x, peakScale(x, peak), bits, loop.rate, native);
    ins.loop = true;
    ins.loopStart = 0;
    ins.loopLength = static_cast<std::uint32_t>(ins.data.size());
    return ins;
}

// A low reese-like bass: two saws a cycle apart over the two-second loop (they
// beat once in two seconds), dark and round.
Instrument bass() {
    const int native = 24;  // C-2
    const ToneLoop loop = toneLoop(native, 96, 128);
    std::vector<double> x(loop.length, 0.0);
    addSaw(x, loop.cycles, 24, 1.0, 0);
    addSaw(x, loop.cycles + 1, 24, 0.8, 1.3);
    addSquare(x, loop.cycles / 2, 1, 1.2);  // sub octave
    for (double& v : x) v = std::tanh(0.9 * v);
    Instrument ins = finishLoop("bass", x, loop, native, 0.9, Bits::Eight);
    ins.volumeEnvelope = {{0, 64}, {3, 56}, {40, 44}};
    ins.sustainPoint = 2;
    ins.fadeout = 2500;
    return ins;
}

// A wide supersaw pad: five saws spread by whole cycles over a one-second loop.
Instrument pad() {
    const int native = 48;  // C-4
    const ToneLoop loop = toneLoop(native, 64, 256);
    std::vector<double> x(loop.length, 0.0);
    const double spread[5] = {0, -1, 1, -2, 2};
    for (int i = 0; i < 5; ++i) addSaw(x, loop.cycles + spread[i], 14, i ? 0.6 : 1.0, i * 0.7);
    Svf f;
    std::vector<double> y(x.size());
    // Filter twice around the loop so the filter state is settled at the seam.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < x.size(); ++i) y[i] = f.step(x[i], 2400, loop.rate, 1.2);
    Instrument ins = finishLoop("pad", y, loop, native, 0.9, Bits::Sixteen);
    ins.volumeEnvelope = {{0, 0}, {30, 50}, {60, 64}, {160, 46}};
    ins.sustainPoint = 3;
    ins.fadeout = 700;
    ins.vibratoType = 0;
    ins.vibratoSweep = 40;
    ins.vibratoDepth = 2;
    ins.vibratoRate = 6;
    return ins;
}

// The lead: a hollow pulse with a little saw, vibrato fading in.
Instrument lead() {
    const int native = 60;  // C-5
    const ToneLoop loop = toneLoop(native, 64, 256);
    std::vector<double> x(loop.length, 0.0);
    addSquare(x, loop.cycles, 15, 1.0);
    addSaw(x, loop.cycles * 2, 8, 0.25, 0);
    addSaw(x, loop.cycles + 1, 10, 0.35, 0.5);  // a slow beating chorus
    Instrument ins = finishLoop("lead", x, loop, native, 0.9, Bits::Eight);
    ins.volumeEnvelope = {{0, 40}, {2, 64}, {20, 52}, {60, 48}};
    ins.sustainPoint = 3;
    ins.fadeout = 1800;
    ins.vibratoType = 0;
    ins.vibratoSweep = 60;
    ins.vibratoDepth = 6;
    ins.vibratoRate = 10;
    return ins;
}

// A bright pluck: a saw through a closing filter. The filter stops closing after
// 0.3 s; from there four steady cycles loop, and the envelope makes the decay.
Instrument pluck() {
    const int native = 60;
    const int period = 64;
    const double f0 = noteFrequency(native);
    const double rate = f0 * period;
    const int loopStart = static_cast<int>(std::ceil(rate * 0.35 / period)) * period, loopLength = 4 * period;
    const int n = loopStart + loopLength;
    std::vector<double> x(n), decaying(n);
    Svf f;
    std::vector<double> saw(n, 0.0);
    addSaw(saw, static_cast<double>(n / period), 20, 1.0, 0);
    for (int i = 0; i < n; ++i) {
        const double t = i / rate;
        x[i] = f.step(saw[i], 600 + 6000 * std::exp(-std::min(t, 0.3) * 14), rate, 0.7) * (1 - std::exp(-t * 3000));
        decaying[i] = x[i] * std::exp(-t * 6);
    }
    Instrument ins = make("pluck", x, peakScale(decaying, 0.9), Bits::Eight, rate, native);
    ins.loop = true;
    ins.loopStart = static_cast<std::uint32_t>(loopStart);
    ins.loopLength = static_cast<std::uint32_t>(loopLength);
    decayByEnvelope(ins, 6);
    return ins;
}

// A glassy FM bell. At 21 frames per carrier cycle the modulator (3.5 times the
// carrier) has 6; the modulation index falls for 0.7 s and then holds, and from
// there 16 common periods of 42 frames loop while the envelope makes the decay.
Instrument bell() {
    const int native = 72;  // C-6
    const double rate = noteFrequency(native) * 21;
    const double settle = 0.7;
    const int loopStart = static_cast<int>(std::ceil(rate * settle / 42)) * 42, loopLength = 16 * 42;
    const int n = loopStart + loopLength;
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) {
        const double t = i / rate;
        const double mod = std::sin(kTwoPi * i / 6.0) * 2.2 * std::exp(-std::min(t, settle) * 3);
        x[i] = std::sin(kTwoPi * i / 21.0 + mod) * (1 - std::exp(-t * 2000));
    }
    Instrument ins = make("bell", x, 0.9, Bits::Eight, rate, native);
    ins.loop = true;
    ins.loopStart = static_cast<std::uint32_t>(loopStart);
    ins.loopLength = static_cast<std::uint32_t>(loopLength);
    decayByEnvelope(ins, 2.6);
    return ins;
}

using Maker = std::function<Instrument()>;

const std::vector<std::pair<std::string, Maker>>& makers() {
    static const std::vector<std::pair<std::string, Maker>> m = {
        {"kick", kick},
        {"snare", snare},
        {"clap", clap},
        {"hat", [] { return hat("hat", 45, 0.12); }},
        {"openhat", [] { return hat("openhat", 7, 0.38); }},
        {"crash", crash},
        {"boom", boom},
        {"riser", riser},
        {"bass", bass},
        {"pad", pad},
        {"lead", lead},
        {"pluck", pluck},
        {"bell", bell},
    };
    return m;
}

}  // namespace

const std::vector<std::string>& synthNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& [name, make] : makers()) v.push_back(name);
        return v;
    }();
    return names;
}

bool synthesise(const std::string& name, Instrument& out) {
    // Each instrument is made once (the same samples every time): composing a
    // score again, as the editor page does on every edit, copies them.
    static std::mutex mutex;
    static std::map<std::string, Instrument> made;
    std::lock_guard lock(mutex);
    if (const auto it = made.find(name); it != made.end()) {
        out = it->second;
        return true;
    }
    for (const auto& [n, make] : makers())
        if (n == name) {
            out = made.emplace(name, make()).first->second;
            return true;
        }
    return false;
}

}  // namespace zemb::xmgen
