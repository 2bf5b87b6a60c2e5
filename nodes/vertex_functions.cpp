/*
 * Per-vertex transforms and interpolation for the deforming modifiers, plus a scan for a
 * component's range over a vertex array.
 */
#include "nodes/vertex_functions.h"

namespace zemb {

void transformVertex(MeshVertex& out, const Matrix& m, const MeshVertex& in) {
    // The inputs are copied first, so out may be the same vertex as in.
    const float x = in.x, y = in.y, z = in.z;
    const float nx = in.nx, ny = in.ny, nz = in.nz;
    out.x = x * m._11 + y * m._21 + z * m._31 + m._41;
    out.y = x * m._12 + y * m._22 + z * m._32 + m._42;
    out.z = x * m._13 + y * m._23 + z * m._33 + m._43;
    // Normals use only the 3 x 3 part, so the translation does not move them.
    out.nx = nx * m._11 + ny * m._21 + nz * m._31;
    out.ny = nx * m._12 + ny * m._22 + nz * m._32;
    out.nz = nx * m._13 + ny * m._23 + nz * m._33;
}

void lerpVertex(MeshVertex& out, const MeshVertex& a, const MeshVertex& b, float f) {
    const MeshVertex ca = a, cb = b;  // out may alias a or b
    out.x = ca.x + (cb.x - ca.x) * f;
    out.y = ca.y + (cb.y - ca.y) * f;
    out.z = ca.z + (cb.z - ca.z) * f;
    out.nx = ca.nx + (cb.nx - ca.nx) * f;
    out.ny = ca.ny + (cb.ny - ca.ny) * f;
    out.nz = ca.nz + (cb.nz - ca.nz) * f;
}

void componentRange(const MeshVertex* vertices, int count, int component, float& min, float& max) {
    // Invalid input yields a zero range without reading any vertex.
    if (!vertices || count <= 0 || component < 0 || component > 7) {
        min = max = 0.0f;
        return;
    }
    // Starting from the first vertex means a single vertex gives min equal to max.
    min = max = vertices[0].component(component);
    for (int i = 1; i < count; ++i) {
        const float value = vertices[i].component(component);
        if (value < min) min = value;
        if (value > max) max = value;
    }
}

}  // namespace zemb
