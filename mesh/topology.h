// The topology tools every mesh operator is written in terms of.
#pragma once

#include "mesh/mesh_node.h"

namespace zemb {

// Largest vertex count subdivide produces (normal / low geometry detail).
constexpr int kSubdivideLimit = 65535;
constexpr int kSubdivideLimitLowDetail = 3000;

// Merges corners with bitwise-equal positions (-0 equals +0, NaN never
// matches) into distinct vertices numbered in order of first appearance;
// creates the index buffer, recomputes normals, sets both dirty flags.
void index(MeshNode& node);
// Expands an indexed mesh back to one vertex per corner; drops indices and buffer.
void unindex(MeshNode& node);
// The result of one in-place pass over the indices: corner j takes corner i's
// vertex when their positions differ by less than limit on every axis (i
// before j, later comparisons seeing earlier rewrites), computed in
// near-linear time. Writes "limitval= %f" to the debug output. Indexed
// meshes only; indices outside the vertex array leave the mesh untouched.
void weld(MeshNode& node, float limit);
// Flat normal of every triangle into its three corners (indexed path when
// indexBufferCount is nonzero); sets verticesDirty.
void computeNormals(MeshNode& node);
// Splits every triangle into four (midpoints in double precision); refused on
// indexed meshes and past the vertex limit.
void subdivide(MeshNode& node);
// Reverses every triangle and negates every normal.
void flipFaces(MeshNode& node);

}  // namespace zemb
