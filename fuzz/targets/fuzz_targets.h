// The fuzz targets, one per input format zemb reads from outside. Each takes
// any bytes and runs them through the reader and what the reader feeds, the
// way the tools do; none may crash, hang or trip a sanitizer. The same table
// drives the libFuzzer executables (make fuzz) and the replay of the kept
// findings and seeds in the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zemb::fuzz {

using Bytes = std::vector<std::uint8_t>;

struct FuzzTarget {
    const char* name;  // folder name under fuzz/regressions and the executable's suffix
    const char* what;  // one line for the listing
    void (*run)(const std::uint8_t* data, std::size_t size);
    std::vector<Bytes> (*seeds)();  // starting inputs made from our own content and in code
};

// ops, textures, scene, zsrc, mesh, music.
std::span<const FuzzTarget> fuzzTargets();
const FuzzTarget* findFuzzTarget(std::string_view name);

// The formats, one function each (fuzz/targets/<name>_target.cpp).
void runOperatorRecord(const std::uint8_t* data, std::size_t size);
void runTextureGroup(const std::uint8_t* data, std::size_t size);
void runSceneStream(const std::uint8_t* data, std::size_t size);
void runZsrcText(const std::uint8_t* data, std::size_t size);
void runMeshRecords(const std::uint8_t* data, std::size_t size);
void runXmModule(const std::uint8_t* data, std::size_t size);

std::vector<Bytes> operatorRecordSeeds();
std::vector<Bytes> textureGroupSeeds();
std::vector<Bytes> sceneStreamSeeds();
std::vector<Bytes> zsrcTextSeeds();
std::vector<Bytes> meshRecordSeeds();
std::vector<Bytes> xmModuleSeeds();

// Inputs longer than this are ignored (no format of ours needs more to reach
// any of its paths; keeps each run short).
constexpr std::size_t kMaxStreamInput = 1 << 16;

}  // namespace zemb::fuzz
