/*
 * Fills the gamma ramp from the clock: each of the 256 entries takes a rectified sine at its own
 * phase offset, or a rand() draw on the second pass, then fades in over the first 5 units and out
 * after 20. The clock is read anew for every channel and every step, so the values within one ramp
 * may come from different readings.
 */
#include "app/driver/gamma_ramp.h"

#include <cmath>
#include <cstdint>

#include "app/driver/demo_clock.h"
#include "platform/random/random.h"

namespace zemb {

namespace {

constexpr float kPhaseStep = 0.01f;
constexpr float kRedBlueRate = 0.9f;
constexpr float kGreenRate = 0.3f;
constexpr float kFadeSlope = 0.2f;

std::int64_t sineLevel(float t, float rate, float x) {
    // The absolute value keeps the level in 0..65535.
    return static_cast<std::int64_t>(std::fabs(std::sin(t * rate + x)) * 65535.0f);
}

// Fade-out above 20 units; a factor that has turned negative gives 0.
std::int64_t fadeOut(std::int64_t v, float t) {
    // E.g. t 22.5 gives factor 0.5; from t 25 on the level is 0.
    const float factor = 1.0f - (t - 20.0f) * kFadeSlope;
    if (factor <= 0.0f) return 0;
    return static_cast<std::int64_t>(factor * static_cast<float>(v));
}

std::int64_t fadeIn(std::int64_t v, float t) {
    return static_cast<std::int64_t>(t * static_cast<float>(v) * kFadeSlope);
}

}  // namespace

void computeGammaRamp(D3DGAMMARAMP& ramp, ClockReader clock, bool secondPass) {
    auto now = [&] { return clock.read(clock.context); };
    for (int i = 0; i < 256; ++i) {
        const float x = static_cast<float>(i) * kPhaseStep;
        std::int64_t red = sineLevel(now(), kRedBlueRate, x);
        std::int64_t green = sineLevel(now(), kGreenRate, x);
        std::int64_t blue = sineLevel(now(), kRedBlueRate, x);
        if (secondPass) {
            red = rand();
            green = rand();
            blue = rand();
        }
        if (now() > 20.0f) {
            red = fadeOut(red, now());
            green = fadeOut(green, now());
            blue = fadeOut(blue, now());
        }
        if (now() < 5.0f) {
            red = fadeIn(red, now());
            green = fadeIn(green, now());
            blue = fadeIn(blue, now());
        }
        // Masking keeps the low 16 bits, which matters for any rand() draw above 65535.
        ramp.red[i] = static_cast<WORD>(red & 0xFFFF);
        ramp.green[i] = static_cast<WORD>(green & 0xFFFF);
        ramp.blue[i] = static_cast<WORD>(blue & 0xFFFF);
    }
}

void identityGammaRamp(D3DGAMMARAMP& ramp) {
    // Spreads 0..255 over the full range: 255 x 257 = 65535.
    for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<WORD>(i * 257);
}

ClockReader clockReader(DemoClock& clock) {
    // The captureless lambda converts to the function pointer; the reader holds the clock's
    // address, so it must not outlive the clock.
    return {[](void* c) { return static_cast<DemoClock*>(c)->read(); }, &clock};
}

}  // namespace zemb
