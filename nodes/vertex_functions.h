// Vertex functions used by the deforming modifiers.
#pragma once

#include "nodes/matrix.h"
#include "nodes/mesh_vertex.h"

namespace zemb {

// out position = in position x m (with translation); out normal = in normal x
// the upper 3 x 3 of m (no renormalisation); out's texture coordinates are not written.
void transformVertex(MeshVertex& out, const Matrix& m, const MeshVertex& in);
// The six position and normal floats of out = a + (b - a) x f; out's texture
// coordinates are not written. out may alias a or b.
void lerpVertex(MeshVertex& out, const MeshVertex& a, const MeshVertex& b, float f);
// Smallest and largest value of component (0..7) over count vertices, both
// starting at the first vertex's value. With count <= 0 or a component outside
// 0..7, min = max = 0.
void componentRange(const MeshVertex* vertices, int count, int component, float& min, float& max);

}  // namespace zemb
