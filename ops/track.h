// Track evaluation: cubic Hermite segments between keys, looping, and the
// random helpers the operators share.
#pragma once

#include <cstdint>

namespace zemb {

struct HermiteWeights {
    float h00, h01, h10, h11;
};

// The Hermite basis at s, each weight rounded to single precision.
HermiteWeights hermiteBasis(float s);

// Value of a track of n keys at t. `values` and `times` point at the bytes of
// the first value and first time (decoded tracks are unaligned, so floats are
// read by copying); strides are in floats.
float evaluateTrack(int n, std::uint8_t flags, float t, const std::uint8_t* values, int valueStride,
                    const std::uint8_t* times, int timeStride);

// rand() * (1/32767): 0.0 to 1.0 inclusive.
float randomUnit();
// 2 * randomUnit() - 1: -1.0 to 1.0.
float randomSigned();

}  // namespace zemb
