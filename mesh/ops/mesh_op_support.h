// Helpers shared by the mesh operators' execute functions.
#pragma once

#include <cstdint>

#include "mesh/mesh_node.h"
#include "ops/operator.h"

namespace zemb {

// The generators' first step: makes a MeshNode of 36 vertices in currentScene
// on the first run (storing its slot in resultHandle), or finds it later.
// Null when there is no scene, the table is full, or the slot holds another kind.
MeshNode* ensureMeshNode(std::int32_t& resultHandle);

// A modifier's target: the MeshNode at its outputIndex, or null (then the
// modifier does nothing).
MeshNode* targetMesh(const Operator& op);

// Where the vertices lie along one axis: position a maps to (a - min) x inv.
struct AxisRange {
    float min = 0.0f;
    float inv = 0.0f;
    float along(float a) const { return (a - min) * inv; }
};

// Measures component `axis` over the mesh. False (leave the mesh unchanged)
// for an axis outside 0..2, an empty mesh, or a mesh with no finite extent
// along the axis.
bool measureAxis(const MeshNode& node, int axis, AxisRange& range);

// float -> int truncating toward zero, saturating, NaN -> 0.
int truncToInt(float value);

// (byte - 127) x (1/127 as a float) x scale (a double constant), stored as a float.
float signedByteFactor(std::uint8_t byte, double scale);

}  // namespace zemb
