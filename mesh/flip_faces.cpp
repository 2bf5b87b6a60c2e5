/*
 * Reverses each triangle's winding by swapping corners 0 and 2, negates every normal, and marks
 * the vertices for upload.
 */
#include <utility>

#include "mesh/topology.h"

namespace zemb {

void flipFaces(MeshNode& node) {
    for (int k = 0; 3 * k + 2 < node.vertexCount; ++k) std::swap(node.vertices[3 * k], node.vertices[3 * k + 2]);
    for (MeshVertex& v : node.vertices) {
        v.nx = -v.nx;
        v.ny = -v.ny;
        v.nz = -v.nz;
    }
    node.verticesDirty = 1;
}

}  // namespace zemb
