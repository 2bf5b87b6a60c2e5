#include "music/voice_mixing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zemb {

namespace {

constexpr std::uint64_t kFractionMask = 0xFFFFFFFFull;
constexpr float kFractionScale = 1.0f / 2147483648.0f;  // floor(fraction / 2) / 2^31

std::uint64_t loopEnd(const Sample& s) { return std::min<std::uint64_t>(std::uint64_t{s.loopStart} + s.loopLength, 0xFFFFFFFFull); }

inline float interpolate(const std::int16_t* data, std::uint64_t position) {
    const auto p = static_cast<std::uint32_t>(position >> 32);
    const auto f = static_cast<std::uint32_t>(position);
    const float a = data[p];
    const float d = static_cast<float>(data[p + 1] - data[p]);
    return a + static_cast<float>(f >> 1) * kFractionScale * d;
}

template <bool Backward>
inline std::uint64_t advance(std::uint64_t position, std::uint64_t step) {
    return Backward ? position - step : position + step;
}

#if defined(__SSE2__)
// Two adjacent entries [p], [p + 1] as one 32-bit lane (p in the low half).
inline __m128i pairAt(const std::int16_t* data, std::uint64_t position) {
    std::int32_t pair;
    std::memcpy(&pair, data + (position >> 32), sizeof(pair));
    return _mm_cvtsi32_si128(pair);
}

// Four frames at a time, with exactly the arithmetic of interpolate(): the
// fractions advance as 32-bit lanes and the entries are loaded in pairs.
template <bool Backward>
class FourFrames {
public:
    FourFrames(std::uint64_t position, std::uint64_t step) : position_(position), step_(step) {
        const auto f0 = static_cast<std::uint32_t>(position);
        const auto s = static_cast<std::uint32_t>(step);
        const std::uint32_t d = Backward ? 0u - s : s;
        fractions_ = _mm_setr_epi32(static_cast<int>(f0), static_cast<int>(f0 + d), static_cast<int>(f0 + 2 * d),
                                    static_cast<int>(f0 + 3 * d));
        fractionStep_ = _mm_set1_epi32(static_cast<int>(4 * d));
    }

    // The next four interpolated values; the position moves past them.
    __m128 next(const std::int16_t* data) {
        const std::uint64_t p1 = advance<Backward>(position_, step_);
        const std::uint64_t p2 = advance<Backward>(p1, step_);
        const std::uint64_t p3 = advance<Backward>(p2, step_);
        const __m128i pairs = _mm_unpacklo_epi64(_mm_unpacklo_epi32(pairAt(data, position_), pairAt(data, p1)),
                                                 _mm_unpacklo_epi32(pairAt(data, p2), pairAt(data, p3)));
        position_ = advance<Backward>(p3, step_);
        const __m128 a = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16));
        const __m128 b = _mm_cvtepi32_ps(_mm_srai_epi32(pairs, 16));
        const __m128 t = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(fractions_, 1)), _mm_set1_ps(kFractionScale));
        fractions_ = _mm_add_epi32(fractions_, fractionStep_);
        return _mm_add_ps(a, _mm_mul_ps(t, _mm_sub_ps(b, a)));
    }

    std::uint64_t position() const { return position_; }

private:
    std::uint64_t position_;
    std::uint64_t step_;
    __m128i fractions_;
    __m128i fractionStep_;
};

// Adds four values, each to both sides of its output pair, weighted by the
// gains of frames 0, 1 (`first`: l0 r0 l1 r1) and 2, 3 (`second`).
inline void addFour(float* out, __m128 v, __m128 first, __m128 second) {
    _mm_storeu_ps(out, _mm_add_ps(_mm_loadu_ps(out), _mm_mul_ps(_mm_unpacklo_ps(v, v), first)));
    _mm_storeu_ps(out + 4, _mm_add_ps(_mm_loadu_ps(out + 4), _mm_mul_ps(_mm_unpackhi_ps(v, v), second)));
}

template <bool Backward>
std::uint64_t mixConstantFour(const std::int16_t* data, std::uint64_t position, std::uint64_t step, float* out,
                              int quads, float gl, float gr) {
    FourFrames<Backward> frames(position, step);
    const __m128 gains = _mm_setr_ps(gl, gr, gl, gr);
    for (int q = 0; q < quads; ++q) {
        addFour(out, frames.next(data), gains, gains);
        out += 8;
    }
    return frames.position();
}
#endif

// Constant gains: four frames per iteration where SSE2 is there, then one by one.
template <bool Backward>
std::uint64_t mixConstant(const std::int16_t* data, std::uint64_t position, std::uint64_t step, float* out, int m,
                          float gl, float gr) {
    int i = 0;
#if defined(__SSE2__)
    const int quads = m / 4;
    position = mixConstantFour<Backward>(data, position, step, out, quads, gl, gr);
    i = quads * 4;
    out += static_cast<size_t>(i) * 2;
#endif
    for (; i < m; ++i) {
        const float v = interpolate(data, position);
        position = advance<Backward>(position, step);
        out[0] += v * gl;
        out[1] += v * gr;
        out += 2;
    }
    return position;
}

// Gains that change by the increments every frame. The gains follow one
// another by single additions (cl += il), exactly as frame-by-frame mixing
// would; with SSE2 four frames' values are mixed at once.
template <bool Backward>
std::uint64_t mixRamp(const std::int16_t* data, std::uint64_t position, std::uint64_t step, float* out, int m,
                      float& cl, float& cr, float il, float ir) {
    int i = 0;
#if defined(__SSE2__)
    FourFrames<Backward> frames(position, step);
    for (; i + 4 <= m; i += 4) {
        const __m128 v = frames.next(data);
        const float l0 = cl, l1 = l0 + il, l2 = l1 + il, l3 = l2 + il;
        const float r0 = cr, r1 = r0 + ir, r2 = r1 + ir, r3 = r2 + ir;
        cl = l3 + il;
        cr = r3 + ir;
        addFour(out, v, _mm_setr_ps(l0, r0, l1, r1), _mm_setr_ps(l2, r2, l3, r3));
        out += 8;
    }
    position = frames.position();
#endif
    for (; i < m; ++i) {
        const float v = interpolate(data, position);
        position = advance<Backward>(position, step);
        out[0] += v * cl;
        out[1] += v * cr;
        cl += il;
        cr += ir;
        out += 2;
    }
    return position;
}

// A silent voice only moves: its samples would add zeros.
std::uint64_t skipFrames(std::uint64_t position, std::uint64_t step, int m, bool backward) {
    const std::uint64_t distance = step * static_cast<std::uint64_t>(m);
    return backward ? position - distance : position + distance;
}

void mixConstantPass(Voice& v, float* out, int m) {
    const float gl = static_cast<float>(v.leftTarget) / 255.0f;
    const float gr = static_cast<float>(v.rightTarget) / 255.0f;
    const bool backward = v.direction == kBackward;
    if (gl == 0.0f && gr == 0.0f) {
        v.position = skipFrames(v.position, v.step, m, backward);
        return;
    }
    const std::int16_t* data = v.sample->data.data();
    v.position = backward ? mixConstant<true>(data, v.position, v.step, out, m, gl, gr)
                          : mixConstant<false>(data, v.position, v.step, out, m, gl, gr);
}

// Mixes a ramp pass and stores the levels reached; true when the ramp ended.
bool mixRampPass(Voice& v, float* out, int m) {
    float cl = static_cast<float>(v.leftLevel) / 256.0f / 255.0f;
    float cr = static_cast<float>(v.rightLevel) / 256.0f / 255.0f;
    const std::int16_t* data = v.sample->data.data();
    if (v.direction == kBackward)
        v.position = mixRamp<true>(data, v.position, v.step, out, m, cl, cr, v.leftIncrement, v.rightIncrement);
    else
        v.position = mixRamp<false>(data, v.position, v.step, out, m, cl, cr, v.leftIncrement, v.rightIncrement);
    v.leftLevel = static_cast<std::int32_t>(std::lrint(cl * 255.0f * 256.0f));
    v.rightLevel = static_cast<std::int32_t>(std::lrint(cr * 255.0f * 256.0f));
    v.rampFramesRemaining -= m;
    if (v.rampFramesRemaining > 0) return false;
    v.rampFramesRemaining = 0;
    v.leftIncrement = 0.0f;
    v.rightIncrement = 0.0f;
    v.leftLevel = v.leftTarget * 256;
    v.rightLevel = v.rightTarget * 256;
    return true;
}

// Forward loop: back by whole loop lengths until inside the loop. A pass that
// stopped a fraction short of the loop end still wraps once; where that would
// fall below frame 0 (loop start 0) the position is the loop start.
void wrapForward(Voice& v, const Sample& s) {
    const std::uint64_t start = s.loopStart, length = s.loopLength, end = loopEnd(s);
    std::uint64_t integer = v.position >> 32;
    const std::uint64_t fraction = v.position & kFractionMask;
    if (integer >= end) integer = start + (integer - start) % length;
    else if (integer >= length) integer -= length;
    else {
        v.position = start << 32;
        return;
    }
    v.position = (integer << 32) | fraction;
}

// Ping-pong loop: reflections at the ends (one fraction unit short each), as
// many as the step needs. Two reflections in a row move the position by
// exactly two loop lengths, so long chains are shortened by whole periods.
void reflectPingPong(Voice& v, const Sample& s) {
    // The position relative to the loop start, x = frames * 2^32 + fraction,
    // with whole frames signed in 64 bits (loops and positions stay below 2^33
    // frames) and the fraction apart: a reflection one fraction unit short
    // turns the fraction into its complement, and whole periods of 2 loop
    // lengths come off the frames alone.
    const std::int64_t loop = s.loopLength;
    // A backward move past frame 0 has wrapped the unsigned position: read it
    // as signed (real positions stay far below 2^63).
    std::int64_t frames = (static_cast<std::int64_t>(v.position) >> 32) - std::int64_t{s.loopStart};
    std::uint32_t fraction = static_cast<std::uint32_t>(v.position & kFractionMask);
    bool forward = v.direction != kBackward;
    auto reflectAtStart = [&] {  // x = -x - 1
        frames = -frames - 1;
        fraction = ~fraction;
        forward = true;
    };
    auto reflectAtEnd = [&] {  // x = 2 loop - x - 1
        frames = 2 * loop - frames - 1;
        fraction = ~fraction;
        forward = false;
    };
    if (forward) reflectAtEnd();
    else reflectAtStart();
    for (;;) {
        if (forward && frames >= loop) {
            if (frames >= 2 * loop) frames %= 2 * loop;
            else reflectAtEnd();
        } else if (!forward && frames < 0) {
            if (frames < -2 * loop) frames = -((-frames - 1) % (2 * loop)) - 1;  // fraction kept
            else reflectAtStart();
        } else {
            break;
        }
    }
    const std::int64_t start = std::int64_t{s.loopStart} + frames;  // below 0 only short of a loop start at 0
    v.position = start < 0 ? 0 : (static_cast<std::uint64_t>(start) << 32) | fraction;
    v.direction = forward ? kForward : kBackward;
}

}  // namespace

// The distance is taken in 32.32 fixed point; with a step below 256 frames the
// division uses 24-bit fractions of both. A step of 0 reaches no boundary
// (unless it is already there), steps of 256 frames or more divide exactly,
// and a negative distance (a position already past the boundary) counts as a
// boundary reached now.
bool framesToBoundary(const Voice& v, std::uint64_t& k) {
    const Sample& s = *v.sample;
    const std::uint64_t start = std::uint64_t{s.loopStart} << 32;
    const std::uint64_t d = v.direction == kBackward ? v.position - start : (loopEnd(s) << 32) - v.position;
    if (d >> 63) {
        k = 0;
        return true;
    }
    if ((d >> 32) >= (1u << 24)) return false;
    const std::uint64_t stepInteger = v.step >> 32;
    if (stepInteger >= 256) {
        k = (d + v.step - 1) / v.step;
        return true;
    }
    const std::uint64_t scaled = (stepInteger << 24) | ((v.step & kFractionMask) >> 8);
    if (scaled == 0) {
        k = 0;
        return (d >> 8) == 0;
    }
    k = ((d >> 8) + scaled - 1) / scaled;
    return true;
}

void evaluateRamp(Voice& v, int rampLength) {
    v.leftSnapshot = v.leftTarget;
    v.rightSnapshot = v.rightTarget;
    const int dl = v.leftTarget - (v.leftLevel >> 8);
    const int dr = v.rightTarget - (v.rightLevel >> 8);
    const float frames = static_cast<float>(rampLength);
    v.leftIncrement = dl != 0 ? static_cast<float>(dl) / 255.0f / frames : 0.0f;
    v.rightIncrement = dr != 0 ? static_cast<float>(dr) / 255.0f / frames : 0.0f;
    v.rampFramesRemaining = (dl != 0 || dr != 0) ? rampLength : 0;
}

bool handleBoundary(Voice& v) {
    const Sample& s = *v.sample;
    if (s.loopType == kLoopForward && s.loopLength > 0) {
        wrapForward(v, s);
        return true;
    }
    if (s.loopType == kLoopPingPong && s.loopLength > 0) {
        reflectPingPong(v, s);
        return true;
    }
    v.sample = nullptr;
    v.position = 0;
    return false;
}

// Each pass mixes exactly up to the next boundary, ramp end or end of the
// call; the inner loops test nothing per frame.
void mixVoice(Voice& v, float* cursor, int framesLeft, int rampLength) {
    rampLength = std::max(rampLength, 1);
    while (framesLeft > 0 && v.sample) {
        // 1. Pass length.
        int m = framesLeft;
        std::uint64_t k = 0;
        const bool boundary = framesToBoundary(v, k) && k <= static_cast<std::uint64_t>(m);
        if (boundary) m = static_cast<int>(k);
        // 2. Ramp evaluation.
        const int saved = m;
        const bool rampGoesOn = v.rampFramesRemaining != 0 && v.leftTarget == v.leftSnapshot &&
                                v.rightTarget == v.rightSnapshot;
        if (!rampGoesOn) evaluateRamp(v, rampLength);
        const bool ramping = v.rampFramesRemaining != 0;
        if (ramping) m = std::min(m, v.rampFramesRemaining);
        // 3.-5. Mix, and end the ramp.
        if (ramping) {
            if (mixRampPass(v, cursor, m) && m < saved) {
                cursor += static_cast<size_t>(m) * 2;
                framesLeft -= m;
                continue;
            }
        } else {
            mixConstantPass(v, cursor, m);
        }
        // 6.-7. Boundary.
        if (!boundary || !handleBoundary(v)) return;
        cursor += static_cast<size_t>(m) * 2;
        framesLeft -= m;
    }
}

// Round to nearest (ties to even) and saturate to 16 bits.
void convertToPcm(std::int16_t* destination, const float* source, int frames) {
    const int count = std::max(frames, 0) * 2;
    int i = 0;
#if defined(__SSE2__)
    const __m128 low = _mm_set1_ps(-32768.0f), high = _mm_set1_ps(32767.0f);
    for (; i + 8 <= count; i += 8) {
        const __m128 a = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(source + i), low), high);
        const __m128 b = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(source + i + 4), low), high);
        const __m128i packed = _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), packed);
    }
#endif
    for (; i < count; ++i) {
        const float clamped = std::clamp(source[i], -32768.0f, 32767.0f);
        destination[i] = static_cast<std::int16_t>(std::lrint(clamped));
    }
}

}  // namespace zemb
