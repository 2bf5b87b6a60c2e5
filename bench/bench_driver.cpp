// Cost of the per-frame gamma ramp and of one whole driver frame (TraceDevice
// without recording growth: calls are cleared each iteration).
#include <benchmark/benchmark.h>

#include "app/demo_driver.h"
#include "app/gamma_ramp.h"
#include "platform/d3d/trace_device.h"

namespace {

void BM_GammaRamp(benchmark::State& state) {
    zemb::D3DGAMMARAMP ramp{};
    float t = 3.5f;
    zemb::ClockReader reader{[](void* c) { return *static_cast<float*>(c); }, &t};
    for (auto _ : state) {
        zemb::computeGammaRamp(ramp, reader, false);
        benchmark::DoNotOptimize(ramp);
    }
}
BENCHMARK(BM_GammaRamp);

void BM_GammaRampSecondPass(benchmark::State& state) {
    zemb::D3DGAMMARAMP ramp{};
    float t = 12.0f;
    zemb::ClockReader reader{[](void* c) { return *static_cast<float*>(c); }, &t};
    for (auto _ : state) {
        zemb::computeGammaRamp(ramp, reader, true);
        benchmark::DoNotOptimize(ramp);
    }
}
BENCHMARK(BM_GammaRampSecondPass);

}  // namespace
