// CPU cost of render for one frame of a scene with two animated 9,216-corner
// stacks (a box subdivided four times, twisted by a track that spans the
// scene, moved by a node animator). The device is a TraceDevice whose call
// record is cleared every frame, so GL time is excluded; the vertex uploads
// (one copy each into the buffer) are counted. Target: under 4 ms.
#include <benchmark/benchmark.h>

#include "mesh/mesh_node.h"
#include "platform/d3d/trace_device.h"
#include "content/registry/register_operators.h"
#include "scene/scene_builder.h"
#include "scene/scene_render.h"
#include "tests/support/scene_stream.h"

namespace {

using namespace zemb;
using namespace zemb::test;

Bytes twoAnimatedStacks() {
    auto animated = [](std::uint8_t slot, float x) {
        return ObjectSpec{boxOp(10, 10, 10, 4),
                          {twistOp(slot, 1, {{0, 0}, {15, 4}, {30, 0}})},
                          {animatorOp(slot, {{0, x, 0, 0}, {30, x, 1, 0}}, {{0, 0, 0, 0}, {30, 0, 3, 0}}, {{0, 1, 1, 1}})},
                          0};
    };
    MaterialSpec m;
    m.stages = {StageSpec{}};
    return sceneStream({m}, {cameraObject(0, 8), animated(1, -2), animated(2, 2)});
}

void BM_RenderTwoAnimatedStacks(benchmark::State& state) {
    TraceDevice device;
    setRenderDevice(&device);
    registerAllOperators();
    const Bytes stream = twoAnimatedStacks();
    if (!buildScene(*sceneRecord(0), SceneStream{stream.data(), stream.size()}).empty()) {
        state.SkipWithError("scene did not build");
        return;
    }
    if (currentMeshNode(1)->vertexCount != 9216) {
        state.SkipWithError("stack is not 9,216 corners");
        return;
    }
    float t = 0.0f;
    for (auto _ : state) {
        render(0, t, 0);
        device.clearCalls();
        t += 0.033f;
        if (t > 29.0f) t = 0.0f;
    }
    resetScenes();
    setRenderDevice(nullptr);
}
BENCHMARK(BM_RenderTwoAnimatedStacks)->Unit(benchmark::kMillisecond);

}  // namespace
