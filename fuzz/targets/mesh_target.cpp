// One object's mesh records: build the mesh in a fresh scene and update the
// stack once (what `zembtool mesh build --time` does).
#include <cmath>

#include "fuzz/targets/fuzz_targets.h"
#include "mesh/geometry_detail.h"
#include "mesh/object_records.h"
#include "scene/object_stack.h"
#include "content/registry/register_operators.h"
#include "nodes/scene_table.h"

namespace zemb::fuzz {

void runMeshRecords(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxStreamInput) return;
    registerAllOperators();
    ObjectRecords records;
    std::string error;
    if (!readObjectRecords(std::span<const std::uint8_t>(data, size), records, error)) return;
    setLowGeometryDetail(size % 2 == 1 ? 1 : 0);
    SceneTable scene;
    setCurrentScene(&scene);
    buildObjectStack(records)->update(static_cast<float>(size % 61) * 0.25f);
    setCurrentScene(nullptr);
    setLowGeometryDetail(0);
}

// Records built in code: a box alone, subdivided, welded, and a small cylinder.
std::vector<Bytes> meshRecordSeeds() {
    return {
        {0x0f, 0x01, 0x01, 0x01, 0x00},                                // box
        {0x0f, 0x01, 0x01, 0x01, 0x00, 0x01, 0x12, 0x00, 0x01},        // box, subdivide once
        {0x0f, 0x01, 0x02, 0x01, 0x01, 0x01, 0x1c, 0x00, 0x20},        // box, weld (limit 0.32)
        {0x10, 0x08, 0x00, 0x08, 0x00, 0x01, 0x00},                    // cylinder
    };
}

}  // namespace zemb::fuzz
