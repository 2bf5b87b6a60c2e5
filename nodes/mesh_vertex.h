// MeshVertex: the 32-byte vertex of every mesh (flexible vertex format 0x112:
// position, normal, one set of texture coordinates).
#pragma once

#include <cstdint>

namespace zemb {

// Component numbers 0..7 as used by the modifiers and componentRange:
// 0 x, 1 y, 2 z, 3 nx, 4 ny, 5 nz, 6 u, 7 v.
struct MeshVertex {
    float x, y, z;     // position in the node's local space
    float nx, ny, nz;  // normal (unit length only right after computeNormals)
    float u, v;        // texture coordinates

    // Component i (0..7) in the order above.
    float component(int i) const;
    float& component(int i);
    bool operator==(const MeshVertex&) const = default;
};
static_assert(sizeof(MeshVertex) == 32, "MeshVertex must match FVF 0x112");

}  // namespace zemb
