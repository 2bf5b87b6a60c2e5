// From synthesised signals to the samples the module stores: 8- or 16-bit data
// at the level the instrument wants, decays handed to the volume envelope (so
// that 8-bit data keeps its resolution to the end of a note), rate reduction,
// and tuning.
#pragma once

#include <vector>

#include "content/score/xm_module.h"

namespace zemb::xmgen {

// One tick at the score's tempo (153.6 BPM on average, 2.5 / BPM seconds).
constexpr double kTickSeconds = 2.5 / 153.6;

enum class Bits { Eight, Sixteen };

// The scale that puts the largest magnitude of x at `peak` of full scale.
double peakScale(const std::vector<double>& x, double peak);

// Stores x · scale (1 = full scale) as the instrument's data, rounded and
// saturated. The 8-bit values are the 16-bit ones divided by 256, so both
// play at the same level.
void store(Instrument& ins, const std::vector<double>& x, double scale, Bits bits);

// Sets relative note and finetune so that cell note `nativeNote` (0-based,
// 48 = C-4) plays the sample at `rate` frames per second.
void tune(Instrument& ins, double rate, int nativeNote);

// Volume envelope points (ticks, 0..64) that follow 64 · exp(-perSecond · t)
// down to 0: the decay a note would have had inside its sample.
std::vector<EnvelopePoint> decayEnvelope(double perSecond);

// x at rate R resampled to R / factor (factor > 1) through a windowed-sinc
// low-pass below the new Nyquist frequency.
std::vector<double> reduceRate(const std::vector<double>& x, double factor);

}  // namespace zemb::xmgen
