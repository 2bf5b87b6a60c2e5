// The whole content build: the four texture groups (ten images, uploaded to a
// recording device) and the six scenes. It runs once behind the loading
// screen; the target is under half a second on one core. Then one frame of each
// part's scene: the modifiers that change re-run, the animators move the nodes,
// and the draw calls are recorded (what the demo thread does per frame besides
// the GPU's work).
#include <benchmark/benchmark.h>

#include "content/embedded.h"
#include "mesh/geometry_detail.h"
#include "platform/d3d/trace_device.h"
#include "scene/scene_record.h"
#include "texture/texture_store.h"

namespace {

void releaseContent() {
    zemb::resetScenes();
    zemb::releaseTextureStore();
}

void BM_BuildContent(benchmark::State& state) {
    zemb::TraceDevice device;
    zemb::setRenderDevice(&device);
    zemb::setLowGeometryDetail(static_cast<std::uint8_t>(state.range(0)));
    const zemb::ContentStreams streams = zemb::embeddedContentStreams();
    for (auto _ : state) {
        zemb::DemoContent content(streams, 32);
        benchmark::DoNotOptimize(content.buildError());
        state.PauseTiming();
        releaseContent();
        device.clearCalls();
        state.ResumeTiming();
    }
    zemb::setLowGeometryDetail(0);
    zemb::setRenderDevice(nullptr);
}
BENCHMARK(BM_BuildContent)->Arg(0)->Arg(1)->ArgName("lowDetail")->Unit(benchmark::kMillisecond);

// Frames at 60 per second of scene time through the whole part.
void BM_PartFrame(benchmark::State& state) {
    zemb::TraceDevice device;
    zemb::setRenderDevice(&device);
    {
        zemb::DemoContent content(zemb::embeddedContentStreams(), 32);
        const int part = static_cast<int>(state.range(0));
        float t = 0.0f;
        for (auto _ : state) {
            content.render(part, t, 0);
            t = t + 2.0f / 60.0f < 25.0f ? t + 2.0f / 60.0f : 0.0f;
            state.PauseTiming();
            device.clearCalls();
            state.ResumeTiming();
        }
    }
    releaseContent();
    zemb::setRenderDevice(nullptr);
}
BENCHMARK(BM_PartFrame)->DenseRange(0, 5)->ArgName("part")->Unit(benchmark::kMicrosecond);

}  // namespace
