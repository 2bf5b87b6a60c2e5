// The whole content build: the four texture groups (ten images, uploaded to a
// recording device) and the six scenes. It runs once behind the loading
// screen; the target is under half a second on one core.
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

}  // namespace
