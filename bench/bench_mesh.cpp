// Costs of the mesh work that can run in the frame loop (index, SpikesOp,
// TwistOp, BendOp on a mesh restored from its snapshot, as the per-frame
// update does) and of the build-time weld.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "mesh/builders.h"
#include "mesh/mesh_node.h"
#include "scene/object_stack.h"
#include "mesh/topology.h"
#include "ops/operator_classes.h"
#include "nodes/scene_table.h"

namespace {

using namespace zemb;

// The cube subdivided `levels` times: 36 x 4^levels corners.
void makeCube(MeshNode& node, int levels) {
    buildCube(node);
    for (int i = 0; i < levels; ++i) subdivide(node);
}

// A track of two keys (0, a) and (30, b), so that it is active over the scene.
void setTrack(Operator& op, int i, float a, float b) {
    const float floats[4] = {0.0f, a, 30.0f, b};
    std::uint8_t bytes[2 + sizeof floats] = {1, 0};
    std::memcpy(bytes + 2, floats, sizeof floats);
    op.setParam(i, bytes, sizeof bytes);
}

void setByte(Operator& op, int i, std::uint8_t value) { op.setParam(i, &value, 1); }

void BM_Index36864(benchmark::State& state) {
    MeshNode source, node;
    makeCube(source, 5);
    for (auto _ : state) {
        state.PauseTiming();
        node.copyFrom(&source);
        state.ResumeTiming();
        index(node);
        benchmark::DoNotOptimize(node.vertices.data());
    }
    state.counters["distinct"] = node.vertexCount;
}
BENCHMARK(BM_Index36864)->Unit(benchmark::kMillisecond);

// One frame of a modifier on a 9,216-corner cube: restore the snapshot, execute.
template <class Op>
void frameOf(benchmark::State& state, void (*setUp)(Op&)) {
    SceneTable table;
    setCurrentScene(&table);
    auto* node = new MeshNode;
    table.add(node);
    makeCube(*node, 4);
    Op op;
    op.setupParams();
    setByte(op, 0, 0);
    setUp(op);
    VertexSnapshot snapshot;
    snapshot.capture(*node);
    float t = 0.0f;
    for (auto _ : state) {
        snapshot.restore(*node);
        op.execute(t);
        t = t < 30.0f ? t + 0.04f : 0.0f;
        benchmark::DoNotOptimize(node->vertices.data());
    }
    setCurrentScene(nullptr);
}

void BM_SpikesFrame9216(benchmark::State& state) {
    frameOf<SpikesOp>(state, [](SpikesOp& op) {
        setTrack(op, 1, 0.0f, 0.3f);
        setTrack(op, 2, 0.6f, 0.8f);  // spacing 6 to 8
    });
}
BENCHMARK(BM_SpikesFrame9216)->Unit(benchmark::kMillisecond);

void BM_TwistFrame9216(benchmark::State& state) {
    frameOf<TwistOp>(state, [](TwistOp& op) {
        setByte(op, 1, 1);
        setTrack(op, 2, 0.0f, 25.0f);
    });
}
BENCHMARK(BM_TwistFrame9216)->Unit(benchmark::kMillisecond);

void BM_BendFrame9216(benchmark::State& state) {
    frameOf<BendOp>(state, [](BendOp& op) {
        setByte(op, 1, 2);
        setTrack(op, 2, 0.2f, 0.9f);
        setTrack(op, 3, 0.0f, 1.0f);
    });
}
BENCHMARK(BM_BendFrame9216)->Unit(benchmark::kMillisecond);

// The weld of an indexed subdivided cube (9,216 or 36,864 corners); the
// target for the larger one is under 50 ms.
void weldCube(benchmark::State& state, int levels, float limit) {
    MeshNode source, node;
    makeCube(source, levels);
    for (auto _ : state) {
        state.PauseTiming();
        node.copyFrom(&source);
        index(node);
        state.ResumeTiming();
        weld(node, limit);
        benchmark::DoNotOptimize(node.indices.data());
    }
    state.counters["corners"] = node.indexCount;
}

void BM_Weld9216(benchmark::State& state) { weldCube(state, 4, 0.05f); }
BENCHMARK(BM_Weld9216)->Unit(benchmark::kMillisecond);

void BM_Weld36864(benchmark::State& state) { weldCube(state, 5, 0.05f); }
BENCHMARK(BM_Weld36864)->Unit(benchmark::kMillisecond);

// A limit that welds the whole cube into one point.
void BM_Weld36864AllInOne(benchmark::State& state) { weldCube(state, 5, 2.55f); }
BENCHMARK(BM_Weld36864AllInOne)->Unit(benchmark::kMillisecond);

}  // namespace
