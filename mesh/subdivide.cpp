#include <cstddef>
#include <new>
#include <vector>

#include "mesh/geometry_detail.h"
#include "mesh/topology.h"

namespace zemb {

namespace {

// P + (Q - P) x 0.5 in double, rounded to float once: mid(P, Q) and mid(Q, P)
// give the same float, so the midpoints of a shared edge index together.
float mid(float p, float q) {
    const double dp = p, dq = q;
    return static_cast<float>(dp + (dq - dp) * 0.5);
}

MeshVertex mid(const MeshVertex& p, const MeshVertex& q) {
    return {mid(p.x, q.x),   mid(p.y, q.y),   mid(p.z, q.z), mid(p.nx, q.nx),
            mid(p.ny, q.ny), mid(p.nz, q.nz), mid(p.u, q.u), mid(p.v, q.v)};
}

}  // namespace

void subdivide(MeshNode& node) {
    if (!node.indices.empty()) return;  // indexed meshes are never subdivided
    const long limit = lowGeometryDetail() ? kSubdivideLimitLowDetail : kSubdivideLimit;
    if (4L * node.vertexCount > limit) return;

    std::vector<MeshVertex> out;
    try {
        out.reserve(4 * static_cast<std::size_t>(node.vertexCount));
    } catch (const std::bad_alloc&) {
        return;  // no memory: the mesh stays as it was
    }
    const int triangles = node.vertexCount / 3;
    for (int k = 0; k < triangles; ++k) {
        const MeshVertex a = node.vertices[3 * k], b = node.vertices[3 * k + 1], c = node.vertices[3 * k + 2];
        const MeshVertex m0 = mid(a, b), m1 = mid(b, c), m2 = mid(c, a);
        for (const MeshVertex& v : {a, m0, m2, m2, m1, c, m2, m0, m1, m0, b, m1}) out.push_back(v);
    }
    // A count that is not a multiple of 3 leaves spare corners; they stay
    // zeroed so that the array still has exactly four times as many vertices.
    out.resize(4 * static_cast<std::size_t>(node.vertexCount));
    node.vertexCount *= 4;
    node.vertices = std::move(out);
    node.verticesDirty = 1;
}

}  // namespace zemb
