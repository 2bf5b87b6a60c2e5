#include <cmath>

#include "mesh/topology.h"

namespace zemb {

namespace {

// The unit normal of triangle (a, b, c), written into its three corners.
void setFaceNormal(MeshVertex& a, MeshVertex& b, MeshVertex& c) {
    const float d1x = a.x - b.x, d1y = a.y - b.y, d1z = a.z - b.z;
    const float d2x = a.x - c.x, d2y = a.y - c.y, d2z = a.z - c.z;
    const float nx = d1y * d2z - d1z * d2y;
    const float ny = d1z * d2x - d1x * d2z;
    const float nz = d1x * d2y - d1y * d2x;
    float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (len == 0.0f) len = 0.001f;  // degenerate triangle: zero normal
    const float inv = 1.0f / len;
    for (MeshVertex* v : {&a, &b, &c}) {
        v->nx = nx * inv;
        v->ny = ny * inv;
        v->nz = nz * inv;
    }
}

}  // namespace

void computeNormals(MeshNode& node) {
    if (node.indexBufferCount != 0) {
        // Indexed: a shared vertex keeps the normal of the last triangle using it.
        const int count = static_cast<int>(node.indices.size());
        for (int k = 0; 3 * k + 2 < count; ++k) {
            const int i0 = node.indices[3 * k], i1 = node.indices[3 * k + 1], i2 = node.indices[3 * k + 2];
            if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= node.vertexCount || i1 >= node.vertexCount ||
                i2 >= node.vertexCount)
                continue;
            setFaceNormal(node.vertices[i0], node.vertices[i1], node.vertices[i2]);
        }
    } else {
        for (int k = 0; 3 * k + 2 < node.vertexCount; ++k)
            setFaceNormal(node.vertices[3 * k], node.vertices[3 * k + 1], node.vertices[3 * k + 2]);
    }
    node.verticesDirty = 1;
}

}  // namespace zemb
