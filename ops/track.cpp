#include "ops/track.h"

#include <cmath>
#include <cstring>

#include "platform/random/random.h"

namespace zemb {

namespace {

// Entry k of a packed float sequence read at a stride (in floats).
float entry(const std::uint8_t* first, int stride, int k) {
    float value;
    std::memcpy(&value, first + 4 * stride * k, sizeof value);
    return value;
}

// Time within the loop: fmod by the last key time, in double precision (the
// result keeps the sign of t). A period of 0 would make every time undefined;
// such a track is evaluated as if it did not loop.
float loopTime(float t, float period) {
    if (period == 0.0f) return t;
    return static_cast<float>(std::fmod(static_cast<double>(t), static_cast<double>(period)));
}

// Tangent scale: the segment's share of a span of keys. Key times that do not
// increase can make the span 0; the tangent then falls back to the segment's
// own difference (scale 1).
double spanShare(double segment, double span) { return span != 0.0 ? segment / span : 1.0; }

}  // namespace

HermiteWeights hermiteBasis(float s) {
    const double s1 = s, s2 = s1 * s1, s3 = s2 * s1;
    const double h01 = 3.0 * s2 - 2.0 * s3;
    return {static_cast<float>(1.0 - h01), static_cast<float>(h01), static_cast<float>(s3 - 2.0 * s2 + s1),
            static_cast<float>(s3 - s2)};
}

float evaluateTrack(int n, std::uint8_t flags, float t, const std::uint8_t* values, int valueStride,
                    const std::uint8_t* times, int timeStride) {
    if (n <= 0) return 0.0f;
    auto time = [&](int k) { return entry(times, timeStride, k); };
    auto value = [&](int k) { return entry(values, valueStride, k); };

    // 1. Looping.
    const float tl = (flags & 1) ? loopTime(t, time(n - 1)) : t;

    // 2. Segment: the first key i whose successor is at or after tl.
    int i = 0;
    while (i < n - 1 && !(tl <= time(i + 1))) ++i;

    // 3. After the last key (or a single key) the last value holds.
    if (i == n - 1) return value(n - 1);

    // 4. Cubic Hermite segment between keys i and i + 1 (extrapolated before key 0).
    const float t0 = time(i), t1 = time(i + 1);
    const float y0 = value(i), y1 = value(i + 1);
    const float delta = t1 - t0;
    // Keys at the same time leave no segment: tl is at that time, so the key
    // the segment ends on gives the value.
    if (delta == 0.0f) return y1;
    const float s = (tl - t0) / delta;
    const float d = y1 - y0;

    double m0 = 0.625 * d;
    if (i >= 1) {
        const float tp = time(i - 1), yp = value(i - 1);
        m0 = (1.125 * (y0 - yp) + 0.125 * d) * spanShare(delta, static_cast<double>(t1) - tp);
    }
    double m1 = 0.375 * d;
    if (i + 2 <= n - 1) {
        const float tn = time(i + 2), yn = value(i + 2);
        m1 = 0.375 * ((static_cast<double>(yn) - y1) + d) * spanShare(delta, static_cast<double>(tn) - t0);
    }
    const HermiteWeights h = hermiteBasis(s);
    return static_cast<float>(m0 * h.h10 + m1 * h.h11 + static_cast<double>(y1) * h.h01 +
                              static_cast<double>(y0) * h.h00);
}

float randomUnit() { return static_cast<float>(rand()) * 0.000030518509f; }

float randomSigned() { return 2.0f * randomUnit() - 1.0f; }

}  // namespace zemb
