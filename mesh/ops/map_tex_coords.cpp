#include <cmath>

#include "mesh/ops/map_tex_coords.h"
#include "mesh/ops/mesh_op_support.h"
#include "ops/operator_classes.h"

namespace zemb {

namespace {

struct TexCoord {
    float u, v;
};

// Mode 0: u from the bottom (0) to the top (1), v around the y axis (-0.5 to 0.5).
TexCoord spherical(const MeshVertex& p) {
    const float u = (std::atan2(p.y, std::sqrt(p.x * p.x + p.z * p.z)) + 1.5707964f) * 0.31830987f;
    const float v = std::atan2(p.x, p.z) * 0.15915494f;
    return {u, v};
}

// Mode 2: the plane across the corner's dominant normal axis (ties: x, then y).
TexCoord planar(const MeshVertex& p) {
    const float ax = std::fabs(p.nx), ay = std::fabs(p.ny), az = std::fabs(p.nz);
    if (ax >= ay && ax >= az) return {0.1f * p.z, 0.1f * p.y};
    if (ay >= az) return {0.1f * p.x, 0.1f * p.z};
    return {0.1f * p.x, 0.1f * p.y};
}

// Mode 3: angle around z in radians, height along z.
TexCoord cylindrical(const MeshVertex& p) { return {std::atan2(p.y, p.x), 0.1f * p.z}; }

}  // namespace

void correctSphericalSeam(float& v0, float& v1, float& v2) {
    if (v2 - v1 > 0.5f) v1 += 1.0f;
    if (v2 - v0 > 0.5f) v0 += 1.0f;
    if (v1 - v2 > 0.5f) v2 += 1.0f;
    if (v1 - v0 > 0.5f) v0 += 1.0f;
    if (v0 - v1 > 0.5f) v1 += 1.0f;
    if (v0 - v2 > 0.5f) v2 += 1.0f;
}

void MapTexCoordsOp::execute(float) {
    MeshNode* node = targetMesh(*this);
    if (!node) return;
    const int mode = paramByte(1);
    if (mode > 3) return;  // no such mapping: the coordinates stay as they are
    const float su = paramByte(2) / 32.0f, sv = paramByte(3) / 32.0f;
    const float ou = paramByte(4) / 128.0f - 1.0f, ov = paramByte(5) / 128.0f - 1.0f;
    static constexpr TexCoord kPerTriangle[3] = {{0, 0}, {1, 0}, {1, 1}};

    for (int k = 0; 3 * k + 2 < node->vertexCount; ++k) {
        MeshVertex* corners = &node->vertices[3 * k];
        TexCoord raw[3];
        for (int i = 0; i < 3; ++i) {
            switch (mode) {
                case 0: raw[i] = spherical(corners[i]); break;
                case 1: raw[i] = kPerTriangle[i]; break;
                case 2: raw[i] = planar(corners[i]); break;
                default: raw[i] = cylindrical(corners[i]); break;
            }
        }
        if (mode == 0) correctSphericalSeam(raw[0].v, raw[1].v, raw[2].v);
        for (int i = 0; i < 3; ++i) {
            corners[i].u = (raw[i].u + ou) * su;
            corners[i].v = (raw[i].v + ov) * sv;
        }
    }
    node->verticesDirty = 1;
}

}  // namespace zemb
