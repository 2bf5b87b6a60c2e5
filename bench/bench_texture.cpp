// Texture generator: each operator at its heaviest parameters, a 23-operator
// group, and the whole build of four demo-sized groups (11, 6, 23 and 3
// operators) with the upload to a TraceDevice.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/embedded.h"
#include "ops/factory.h"
#include "platform/d3d/trace_device.h"
#include "platform/font/text_rasteriser.h"
#include "texture/image_slot.h"
#include "content/registry/register_operators.h"
#include "texture/texture_group.h"
#include "texture/texture_store.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Type byte, then each parameter truncated to one byte, so values above 255 wrap.
Bytes rec(std::uint8_t type, std::initializer_list<int> params) {
    Bytes out{type};
    for (int p : params) out.push_back(static_cast<std::uint8_t>(p));
    return out;
}

// Type 13, slot, string length in one byte (strings must stay under 256), a 0, the characters,
// then x, y, height and the fixed bytes 255, 220, 120.
Bytes text(int slot, const std::string& s, int x, int y, int height) {
    Bytes out{13, static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(s.size()), 0};
    for (char c : s) out.push_back(static_cast<std::uint8_t>(c));
    for (int v : {x, y, height, 255, 220, 120}) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// A count byte followed by the records back to back; the count wraps above 255 records.
Bytes stream(const std::vector<Bytes>& records) {
    Bytes out{static_cast<std::uint8_t>(records.size())};
    for (const Bytes& r : records) out.insert(out.end(), r.begin(), r.end());
    return out;
}

// Registration and the face choice run on every call, while the static flag fills the source slots
// once per process.
void setUp() {
    zemb::registerAllOperators();
    zemb::setFaceChoice(zemb::FaceChoice::EmbeddedOnly);
    static bool filled = false;
    if (filled) return;
    filled = true;
    // Non-trivial sources in slots 1..3 for the filters.
    for (const Bytes& r : {rec(0, {1, 2, 7, 255, 200, 100}), rec(9, {2, 40, 3, 4, 200, 220, 255}),
                           rec(0, {3, 3, 11, 90, 255, 140})}) {
        // Each source record is read, executed at time 0 and deleted by the unique_ptr; the first
        // parameter of each is the slot 1, 2 or 3 it fills.
        std::unique_ptr<zemb::Operator> op(zemb::readOperator(r.data(), r.data() + r.size()).op);
        op->execute(0.0f);
    }
}

// Runs one record per iteration (read, execute, delete, as the build does).
void runRecord(benchmark::State& state, const Bytes& record) {
    setUp();
    for (auto _ : state) {
        // The operator is created and destroyed inside the timed loop, so reading and deletion are
        // measured with execution.
        std::unique_ptr<zemb::Operator> op(zemb::readOperator(record.data(), record.data() + record.size()).op);
        op->execute(0.0f);
        // Reading slot 0's first pixel keeps the execution from being discarded.
        benchmark::DoNotOptimize(zemb::imageSlot(0).pixels[0]);
    }
}

// Defines BM_name running one record and registers it in milliseconds.
#define TEXTURE_OP_BENCH(name, ...) \
    void BM_##name(benchmark::State& state) { runRecord(state, __VA_ARGS__); } \
    BENCHMARK(BM_##name)->Unit(benchmark::kMillisecond)

TEXTURE_OP_BENCH(Plasma, rec(0, {0, 255, 9, 255, 255, 255}));
// These two differ only in the last parameter, 255 versus 1.
TEXTURE_OP_BENCH(Blur255Passes, rec(1, {0, 1, 255}));
TEXTURE_OP_BENCH(Blur1Pass, rec(1, {0, 1, 1}));
TEXTURE_OP_BENCH(AlphaFromLuma, rec(2, {1, 2}));
TEXTURE_OP_BENCH(GradientWarp, rec(3, {0, 1, 3, 255, 40}));
TEXTURE_OP_BENCH(ShapeCone, rec(4, {0, 128, 128, 0, 0, 255, 255, 255}));
TEXTURE_OP_BENCH(ShapeStar, rec(4, {0, 128, 128, 0, 2, 255, 255, 255}));
TEXTURE_OP_BENCH(ShapeSweep, rec(4, {0, 128, 128, 0, 3, 255, 255, 255}));
TEXTURE_OP_BENCH(Combine, rec(5, {0, 1, 2, 5}));
TEXTURE_OP_BENCH(Emboss, rec(6, {0, 1, 128}));
TEXTURE_OP_BENCH(EdgeDarken, rec(7, {0, 1, 255}));
TEXTURE_OP_BENCH(Twirl, rec(8, {0, 1, 0, 255, 0}));
TEXTURE_OP_BENCH(Cells265Points, rec(9, {0, 255, 5, 0, 255, 255, 255}));
// Differs from the previous benchmark only in its fourth parameter, 4 instead of 0.
TEXTURE_OP_BENCH(Cells265PointsFilled, rec(9, {0, 255, 5, 4, 255, 255, 255}));
TEXTURE_OP_BENCH(HsvAdjust, rec(10, {0, 40, 170, 150}));
TEXTURE_OP_BENCH(CheckerDiamondEdges, rec(11, {0, 6, 7, 9, 255, 255, 255}));
TEXTURE_OP_BENCH(Brightness, rec(12, {0, 200}));
// 24 characters, which fits the length byte.
TEXTURE_OP_BENCH(Text, text(0, "Vindra Zemb Intro deluxe", 0, 60, 120));
TEXTURE_OP_BENCH(Tint, rec(14, {0, 1, 255, 128, 64}));

// Demo-sized groups: 11, 6, 23 and 3 operators.
std::vector<Bytes> demoGroups() {
    // Record counts per stream are 11, 6, 23 and 3.
    return {
        stream({rec(0, {0, 2, 7, 60, 140, 140}), rec(9, {1, 30, 4, 4, 230, 200, 170}), rec(6, {2, 1, 128}),
                rec(5, {3, 0, 2, 2}), rec(1, {3, 3, 2}), rec(4, {4, 128, 128, 40, 2, 255, 220, 120}),
                rec(2, {4, 4}), rec(11, {5, 6, 8, 8, 255, 255, 255}), rec(7, {5, 5, 3}),
                rec(10, {3, 150, 160, 140}), rec(12, {5, 180})}),
        stream({rec(0, {0, 3, 21, 255, 255, 255}), rec(8, {1, 0, 200, 120, 0}), rec(3, {2, 1, 0, 6, 40}),
                rec(14, {3, 2, 255, 180, 90}), text(3, "ZEMB", 20, 80, 90), rec(1, {0, 0, 3})}),
        stream({rec(0, {0, 2, 1, 200, 200, 255}), rec(9, {1, 60, 8, 3, 255, 255, 255}), rec(5, {2, 0, 1, 2}),
                rec(1, {2, 2, 4}), rec(6, {3, 2, 128}), rec(5, {4, 2, 3, 3}), rec(7, {4, 4, 2}),
                rec(4, {5, 128, 128, 80, 0, 255, 255, 255}), rec(2, {4, 5}), rec(8, {0, 4, 60, 200, 1}),
                rec(10, {0, 140, 150, 128}), rec(12, {0, 160}), rec(11, {1, 4, 4, 4, 255, 255, 255}),
                rec(3, {2, 0, 1, 4, 20}), rec(14, {2, 2, 200, 255, 200}), rec(5, {3, 2, 0, 4}),
                rec(1, {3, 3, 1}), rec(0, {5, 5, 99, 255, 128, 0}), rec(5, {4, 3, 5, 0}), rec(6, {4, 4, 100}),
                rec(9, {1, 10, 5, 1, 255, 255, 255}), rec(5, {4, 4, 1, 2}), rec(12, {4, 140})}),
        stream({rec(0, {0, 1, 13, 255, 255, 255}), rec(4, {1, 128, 128, 0, 1, 255, 255, 255}),
                rec(5, {0, 0, 1, 2})}),
    };
}

void BM_Group23Operators(benchmark::State& state) {
    setUp();
    const Bytes group = demoGroups()[2];
    // Like every keep list here, its first byte is the number of entries that follow.
    const Bytes keep = {2, 0, 4};
    for (auto _ : state) {
        zemb::runGroupOperators({group, keep});
        benchmark::DoNotOptimize(zemb::imageSlot(0).pixels[0]);
    }
}
BENCHMARK(BM_Group23Operators)->Unit(benchmark::kMillisecond);

void BM_BuildFourDemoGroups(benchmark::State& state) {
    setUp();
    const std::vector<Bytes> streams = demoGroups();
    // Leading counts 3, 4, 2 and 1 match the entries after them.
    const Bytes keeps[4] = {{3, 3, 4, 5}, {4, 0, 1, 2, 3}, {2, 0, 4}, {1, 0}};
    std::vector<zemb::TextureGroup> groups;
    for (int g = 0; g < 4; ++g) groups.push_back({streams[g], keeps[g]});
    for (auto _ : state) {
        // A fresh device per iteration, so its construction and destruction are timed; the render
        // device is reset to null before it goes out of scope.
        zemb::TraceDevice device;
        zemb::setRenderDevice(&device);
        zemb::buildTextures(groups, 32);
        zemb::setRenderDevice(nullptr);
    }
}
BENCHMARK(BM_BuildFourDemoGroups)->Unit(benchmark::kMillisecond);

// The demo's own four groups, as embedded.
void BM_BuildEmbeddedContent(benchmark::State& state) {
    setUp();
    std::vector<zemb::TextureGroup> groups;
    // Each embedded stream and keep list is passed as a pointer with its size.
    for (int g = 0; g < zemb::kContentTextureGroups; ++g)
        groups.push_back({{zemb::textureGroupStreams[g], zemb::textureGroupStreamSizes[g]},
                          {zemb::textureKeepLists[g], zemb::textureKeepListSizes[g]}});
    for (auto _ : state) {
        zemb::TraceDevice device;
        zemb::setRenderDevice(&device);
        zemb::buildTextures(groups, 32);
        zemb::setRenderDevice(nullptr);
    }
}
BENCHMARK(BM_BuildEmbeddedContent)->Unit(benchmark::kMillisecond);

}  // namespace
