// Cost of evaluating tracks (the per-frame work of animators and animated
// modifiers) and of reading an operator record. Track evaluation must not
// allocate: the benchmarks count heap allocations inside the timed loop.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/allocation_count.h"
#include "ops/factory.h"
#include "ops/operator_classes.h"
#include "content/registry/register_operators.h"

namespace {

using zemb::bench::gAllocations;

using Bytes = std::vector<std::uint8_t>;

void word(Bytes& out, int w) {
    out.push_back(static_cast<std::uint8_t>(w & 0xFF));
    out.push_back(static_cast<std::uint8_t>((w >> 8) & 0xFF));
}

// A word track of 16 keys of `width` words each: times 0, 2, 4, ... 30.
void track16(Bytes& out, int width) {
    word(out, 2 + 2 * 16 * width);
    out.push_back(15);  // last key
    out.push_back(0);   // flags
    for (int k = 0; k < 16; ++k) {
        word(out, k * 128);
        for (int c = 1; c < width; ++c) word(out, (k * 37 + c * 91) % 700 - 350);
    }
}

std::unique_ptr<zemb::Operator> readRecord(const Bytes& record) {
    zemb::registerAllOperators();
    const zemb::ReadResult r = zemb::readOperator(record.data(), record.data() + record.size());
    return std::unique_ptr<zemb::Operator>(r.op);
}

// Times spread over the keys and past both ends.
std::vector<float> sampleTimes() {
    std::vector<float> times;
    for (int i = 0; i < 64; ++i) times.push_back(-1.0f + i * 0.53f);
    return times;
}

// Runs `evaluate` over the sample times; reports allocations per evaluation.
template <class Evaluate>
void runTrackBenchmark(benchmark::State& state, Evaluate evaluate) {
    const std::vector<float> times = sampleTimes();
    std::size_t next = 0;
    const long before = gAllocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluate(times[next]));
        next = (next + 1) % times.size();
    }
    const long allocations = gAllocations.load() - before;
    state.counters["allocs_per_eval"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    if (allocations != 0) state.SkipWithError("track evaluation allocated");
}

void BM_TrackVector16Keys(benchmark::State& state) {
    Bytes record{zemb::NodeAnimatorOp::kType, 0};
    for (int i = 0; i < 3; ++i) track16(record, 4);
    record.push_back(0);
    const auto op = readRecord(record);
    runTrackBenchmark(state, [&](float t) { return op->trackVector(1, t); });
}
BENCHMARK(BM_TrackVector16Keys);

void BM_TrackScalar16Keys(benchmark::State& state) {
    Bytes record{zemb::TwistOp::kType, 0, 0};
    track16(record, 2);
    const auto op = readRecord(record);
    runTrackBenchmark(state, [&](float t) { return op->trackScalar(2, t); });
}
BENCHMARK(BM_TrackScalar16Keys);

void BM_ReadBendRecord(benchmark::State& state) {
    zemb::registerAllOperators();
    const Bytes record{0x15, 0x00, 0x01, 0x08, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x62, 0x06, 0x00,
                       0x0B, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x54, 0x02, 0xFF, 0x80, 0x07, 0x03};
    for (auto _ : state) {
        const zemb::ReadResult r = zemb::readOperator(record.data(), record.data() + record.size());
        benchmark::DoNotOptimize(r.op);
        delete r.op;
    }
}
BENCHMARK(BM_ReadBendRecord);

}  // namespace
