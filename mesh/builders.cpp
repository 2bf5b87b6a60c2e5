/*
 * Builds mesh geometry in place on a MeshNode: a unit cube from a fixed corner table, a cylinder
 * made of side quads and fan caps, and a spherify pass that moves existing vertices towards a
 * sphere. Each builder writes the node's working vertex array and sets verticesDirty so that the
 * next draw uploads it. buildCylinder sizes the array with resize and then writes through a raw
 * pointer, so its side and cap counts must equal exactly what its loops emit.
 */
#include "mesh/builders.h"

#include <cstddef>
#include <cmath>
#include <vector>

#include "mesh/topology.h"

namespace zemb {

// Twelve outward triangles: y = +1, y = -1, z = +1, z = -1, x = -1, x = +1,
// two each. The order is binding: subdivision and index numbering follow it.
const std::int8_t kCubeCorners[108] = {
    -1, 1,  1,  1,  1,  1,  1,  1,  -1,  // 0
    -1, 1,  1,  1,  1,  -1, -1, 1,  -1,  // 1
    -1, -1, -1, 1,  -1, -1, -1, -1, 1,   // 2
    1,  -1, -1, 1,  -1, 1,  -1, -1, 1,   // 3
    1,  1,  1,  -1, 1,  1,  1,  -1, 1,   // 4
    -1, -1, 1,  1,  -1, 1,  -1, 1,  1,   // 5
    -1, 1,  -1, 1,  1,  -1, 1,  -1, -1,  // 6
    -1, 1,  -1, 1,  -1, -1, -1, -1, -1,  // 7
    -1, 1,  1,  -1, 1,  -1, -1, -1, -1,  // 8
    -1, 1,  1,  -1, -1, -1, -1, -1, 1,   // 9
    1,  1,  -1, 1,  1,  1,  1,  -1, 1,   // 10
    1,  1,  -1, 1,  -1, 1,  1,  -1, -1,  // 11
};

// Corner i takes entries 3i, 3i+1 and 3i+2 of kCubeCorners, so the 36 corners repeat the table's
// 12 triangles in order.
void buildCube(MeshNode& node) {
    // resize is a no-op when the node already has 36 vertices, so each vertex is cleared below to
    // remove old normals and texture coordinates.
    node.resize(36);
    for (int i = 0; i < 36; ++i) {
        node.vertices[i] = MeshVertex{};
        node.vertices[i].x = kCubeCorners[3 * i];
        node.vertices[i].y = kCubeCorners[3 * i + 1];
        node.vertices[i].z = kCubeCorners[3 * i + 2];
    }
    // Dropping the indices sets indexBufferCount to 0, so computeNormals takes its unindexed path
    // and gives each triangle its own flat normal.
    node.dropIndices();
    computeNormals(node);
    node.verticesDirty = 1;
}

namespace {

struct RimPoint {
    float x, y;    // r cos θ, r sin θ
    float cx, sy;  // cos θ, sin θ (the side normal)
};

MeshVertex corner(float x, float y, float z, float nx, float ny, float nz) { return {x, y, z, nx, ny, nz, 0.0f, 0.0f}; }

MeshVertex sideCorner(const RimPoint& p, float z) { return corner(p.x, p.y, z, p.cx, p.sy, 0.0f); }

}  // namespace

void buildCylinder(MeshNode& node, int segments, int rings, float radius, float height, int flags) {
    // 0 segments would make a negative cap count: such a cylinder gets 1 segment.
    const int s = segments < 1 ? 1 : segments;
    // Negative rings count as zero, which gives no side wall even when flag bit 0 is set.
    const int r = rings < 0 ? 0 : rings;
    // Example: 8 segments, 2 rings and flags 3 give a side of 8 x 2 x 6 = 96 and caps of 6 x 8 - 6
    // = 42, so 138 vertices.
    const int side = (flags & 1) ? s * r * 6 : 0;
    const int caps = (flags & 2) ? 6 * s - 6 : 0;
    node.resize(side + caps);
    if (side + caps == 0) node.vertices[0] = MeshVertex{};  // nothing to build: one zero vertex

    // There are s+1 rim points because the last one repeats the angle 2π, so segment i can always
    // read rim[i] and rim[i+1] without wrapping.
    std::vector<RimPoint> rim(static_cast<std::size_t>(s) + 1);
    for (int i = 0; i <= s; ++i) {
        const float theta = static_cast<float>(i) / static_cast<float>(s) * 6.2831855f;
        const float c = std::cos(theta), n = std::sin(theta);
        rim[i] = {radius * c, radius * n, c, n};
    }

    const float bottom = -height / 2.0f, top = height / 2.0f;
    MeshVertex* out = node.vertices.data();
    if (flags & 1) {
        for (int k = 0; k < r; ++k) {
            // The rings split the height evenly: with 2 rings and height 4 they span z from -2 to
            // 0 and from 0 to 2.
            const float z0 = bottom + static_cast<float>(k) / static_cast<float>(r) * height;
            const float z1 = bottom + static_cast<float>(k + 1) / static_cast<float>(r) * height;
            for (int i = 0; i < s; ++i) {
                const MeshVertex c0 = sideCorner(rim[i], z0), c1 = sideCorner(rim[i + 1], z0);
                const MeshVertex c2 = sideCorner(rim[i + 1], z1), c4 = sideCorner(rim[i], z1);
                // Each quad becomes two triangles, (c0, c1, c2) and (c2, c4, c0); their normals
                // point outward from the axis and have no z part.
                for (const MeshVertex& v : {c0, c1, c2, c2, c4, c0}) *out++ = v;
            }
        }
    }
    if (flags & 2) {
        // Each cap is a fan from rim[0] with s-1 triangles, so 8 segments give 7 triangles per
        // cap, which matches the 6s-6 count.
        for (int k = 0; k + 2 <= s; ++k) {
            const RimPoint &p0 = rim[0], &p1 = rim[k + 1], &p2 = rim[k + 2];
            *out++ = corner(p0.x, p0.y, bottom, 0, 0, -1);
            *out++ = corner(p2.x, p2.y, bottom, 0, 0, -1);
            *out++ = corner(p1.x, p1.y, bottom, 0, 0, -1);
        }
        // The top fan lists each triangle's corners in the reverse order of the bottom fan, so the
        // two caps wind opposite ways, matching their -z and +z normals.
        for (int k = 0; k + 2 <= s; ++k) {
            const RimPoint &p0 = rim[0], &p1 = rim[k + 1], &p2 = rim[k + 2];
            *out++ = corner(p1.x, p1.y, top, 0, 0, 1);
            *out++ = corner(p2.x, p2.y, top, 0, 0, 1);
            *out++ = corner(p0.x, p0.y, top, 0, 0, 1);
        }
    }
    node.verticesDirty = 1;
}

void spherify(MeshNode& node, float a, float b) {
    for (MeshVertex& v : node.vertices) {
        const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        if (len == 0.0f) continue;  // a vertex at the origin has no direction: it stays
        // f = (1-b) + a·b²/len. With b = 1 the vertex moves to distance a, and with b = 0 it stays
        // where it is. Example: a = 2, b = 0.5 and len = 4 give f = 0.5 + 0.125 = 0.625, so the
        // new length is 2.5.
        const float f = (1.0f - b) + b * (a * b) / len;
        v.x *= f;
        v.y *= f;
        v.z *= f;
        const float newLen = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // newLen is zero when f works out to 0.
        if (newLen == 0.0f) continue;  // pulled onto the origin: the normal stays
        v.nx = v.x / newLen;
        v.ny = v.y / newLen;
        v.nz = v.z / newLen;
    }
    node.verticesDirty = 1;
}

}  // namespace zemb
