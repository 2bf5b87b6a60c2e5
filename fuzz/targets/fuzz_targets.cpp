/*
 * Holds the table of fuzz targets. fuzzTargets hands out the whole table. findFuzzTarget scans it
 * by name and returns nullptr for an unknown name.
 */
#include "fuzz/targets/fuzz_targets.h"

namespace zemb::fuzz {

namespace {
// Listing order follows this table. Names must be unique, because lookup returns the first match.
constexpr FuzzTarget kTargets[] = {
    {"ops", "one operator record: read, decode every parameter, evaluate its tracks", runOperatorRecord,
     operatorRecordSeeds},
    {"textures", "a texture group file: check, run the operators, keep the images", runTextureGroup,
     textureGroupSeeds},
    {"scene", "a scene stream: check, build and draw one frame on the trace device", runSceneStream,
     sceneStreamSeeds},
    {"zsrc", ".zsrc source text: assemble, then disassemble what it made", runZsrcText, zsrcTextSeeds},
    {"mesh", "one object's mesh records: build the mesh and update it once", runMeshRecords, meshRecordSeeds},
    {"music", "an XM module: load, then play two seconds", runXmModule, xmModuleSeeds},
};
}  // namespace

std::span<const FuzzTarget> fuzzTargets() { return kTargets; }

const FuzzTarget* findFuzzTarget(std::string_view name) {
    for (const FuzzTarget& t : kTargets)
        if (name == t.name) return &t;
    return nullptr;
}

}  // namespace zemb::fuzz
