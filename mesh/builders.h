// The geometry builders of the mesh generators.
#pragma once

#include <cstdint>

#include "mesh/mesh_node.h"

namespace zemb {

// The unit cube: 36 corners, 12 outward triangles in the fixed corner order
// (x, y, z per corner), as signed bytes -1 or +1.
extern const std::int8_t kCubeCorners[108];

// Makes the node the unit cube: flat normals, zero texture coordinates, no indices.
void buildCube(MeshNode& node);
// Cylinder around z from -h/2 to +h/2: flags bit 0 side wall (segments x rings
// x 6 corners), bit 1 end caps (6 x segments - 6 corners). 0 segments count as 1.
void buildCylinder(MeshNode& node, int segments, int rings, float radius, float height, int flags);
// Pushes every vertex towards the sphere of radius a (blend b) and sets the
// normal to the direction of the new position; a vertex at the origin stays.
void spherify(MeshNode& node, float a, float b);

}  // namespace zemb
