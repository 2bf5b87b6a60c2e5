/*
 * Fills the float array that the generated vertex shader reads as uV, in the slot layout of vc:
 * world-view and projection matrices, the normal matrix, material colours, power and pixel offset,
 * global ambient, the lights, then the texture matrices. The array size and the texture matrix
 * positions come from the ProgramKey, so the key passed here must be the one the program was built
 * from. Light positions and directions are moved into camera space by the view matrix, where the
 * shader does its lighting.
 */
#include "platform/d3d/gl/vertex_constants.h"

#include <cmath>

#include "platform/d3d/gl/shader_source.h"

namespace zemb {

// Row-vector product: out[r][c] is the sum over k of a[r][k] x b[k][c]. Passing world then view
// gives world-view.
D3DMATRIX multiplyMatrices(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
    return out;
}

// Indexing modulo 3 turns each cyclic 2 x 2 minor directly into the signed cofactor, and the work
// is done in double. Example: a uniform scale of 2 gives diagonal cofactors of 4 and a determinant
// of 8, so the rows become 0.5.
void normalMatrixRows(const D3DMATRIX& m, float rows[3][3]) {
    // The inverse transpose is the cofactor matrix divided by the determinant.
    auto at = [&](int r, int c) { return double(m.m[r % 3][c % 3]); };
    double cof[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            cof[r][c] = at(r + 1, c + 1) * at(r + 2, c + 2) - at(r + 1, c + 2) * at(r + 2, c + 1);
    const double det = at(0, 0) * cof[0][0] + at(0, 1) * cof[0][1] + at(0, 2) * cof[0][2];
    // A determinant near zero, NaN (fabs of NaN compares false) or infinite falls back to m's own
    // 3 x 3.
    const bool singular = !(std::fabs(det) > 1e-12) || !std::isfinite(det);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) rows[r][c] = singular ? m.m[r][c] : float(cof[r][c] / det);
}

namespace {

// Writes vec4 slots into `out` by slot index. packVertexConstants sizes `out` beforehand, and
// every slot index written here must lie within that size.
struct Packer {
    std::vector<float>& out;

    float* at(int slotIndex) { return &out[size_t(slotIndex) * 4]; }
    void put(int slotIndex, float x, float y, float z, float w) {
        float* p = at(slotIndex);
        p[0] = x, p[1] = y, p[2] = z, p[3] = w;
    }
    void put(int slotIndex, const D3DCOLORVALUE& c) { put(slotIndex, c.r, c.g, c.b, c.a); }
    void putMatrix(int slotIndex, const D3DMATRIX& m) {
        for (int r = 0; r < 4; ++r) put(slotIndex + r, m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]);
    }
};

// Treats p as a point with w = 1, so the translation row _41.._43 is added.
D3DVECTOR transformPoint(const D3DVECTOR& p, const D3DMATRIX& m) {
    return {p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41, p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
            p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43};
}

// Leaves out the translation and renormalises, unless the length is zero or not finite, in which
// case the vector is returned as transformed.
D3DVECTOR transformDirection(const D3DVECTOR& d, const D3DMATRIX& m) {
    D3DVECTOR v{d.x * m._11 + d.y * m._21 + d.z * m._31, d.x * m._12 + d.y * m._22 + d.z * m._32,
                d.x * m._13 + d.y * m._23 + d.z * m._33};
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length > 0.0f && std::isfinite(length)) v = {v.x / length, v.y / length, v.z / length};
    return v;
}

bool finite(float value) { return std::isfinite(value); }

// One light in camera space. A range of 0 or less, or attenuation terms that
// are not finite (a range of 0 turned into 1 / 0 upstream), light without
// fall-off: unlimited range and attenuation 1.
void packLight(Packer& p, int base, const D3DLIGHT8& light, const D3DMATRIX& view) {
    p.put(base, light.Diffuse);
    p.put(base + 1, light.Specular);
    p.put(base + 2, light.Ambient);
    const D3DVECTOR position = transformPoint(light.Position, view);
    const D3DVECTOR direction = transformDirection(light.Direction, view);
    // Example: a Range of 0 sends range 0 (unlimited in the shader) and attenuation (1, 0, 0),
    // whose denominator of 1 gives attenuation 1 at any distance.
    const bool noFalloff = !(light.Range > 0.0f) || !finite(light.Range) || !finite(light.Attenuation0) ||
                           !finite(light.Attenuation1) || !finite(light.Attenuation2);
    p.put(base + 3, position.x, position.y, position.z, noFalloff ? 0.0f : light.Range);
    p.put(base + 4, direction.x, direction.y, direction.z, light.Falloff);
    if (noFalloff)
        p.put(base + 5, 1.0f, 0.0f, 0.0f, 0.0f);
    else
        p.put(base + 5, light.Attenuation0, light.Attenuation1, light.Attenuation2, 0.0f);
    // Theta and Phi are full cone angles, so their halves' cosines are what spotFactor compares
    // rho against.
    p.put(base + 6, std::cos(light.Theta * 0.5f), std::cos(light.Phi * 0.5f), 0.0f, 0.0f);
}

}  // namespace

void packVertexConstants(const DeviceState& s, const ProgramKey& key, float pixelOffsetX, float pixelOffsetY,
                         std::vector<float>& out) {
    // Zero-filling means the slots of lights that are not packed read as black lights with range
    // 0.
    out.assign(size_t(vertexConstantCount(key)) * 4, 0.0f);
    Packer p{out};
    const D3DMATRIX worldView = multiplyMatrices(s.world, s.view);
    p.putMatrix(vc::kWorldView, worldView);
    p.putMatrix(vc::kProjection, s.projection);
    float normal[3][3];
    normalMatrixRows(worldView, normal);
    for (int r = 0; r < 3; ++r) p.put(vc::kNormalMatrix + r, normal[r][0], normal[r][1], normal[r][2], 0.0f);
    p.put(vc::kMaterialDiffuse, s.material.Diffuse);
    p.put(vc::kMaterialAmbient, s.material.Ambient);
    p.put(vc::kMaterialSpecular, s.material.Specular);
    p.put(vc::kMaterialEmissive, s.material.Emissive);
    // Power is read by the specular pow. The offsets are added to clip.xy scaled by w.
    p.put(vc::kMisc, s.material.Power, pixelOffsetX, pixelOffsetY, 0.0f);
    const DWORD ambient = s.rs(D3DRS_AMBIENT);
    // D3DCOLOR unpacks as alpha in bits 24-31, red in 16-23, green in 8-15 and blue in 0-7; e.g.
    // 0x00FF8000 gives (1, 128/255, 0, 0).
    p.put(vc::kGlobalAmbient, float((ambient >> 16) & 0xFF) / 255.0f, float((ambient >> 8) & 0xFF) / 255.0f,
          float(ambient & 0xFF) / 255.0f, float(ambient >> 24) / 255.0f);
    if (key.lighting) {
        int slots[kMaxLights];
        // Packs no more than key.lightCount lights, so it never writes past the light slots that
        // the layout reserves.
        const int count = enabledLightSlots(s, slots);
        for (int i = 0; i < count && i < key.lightCount; ++i)
            packLight(p, vc::kLights + vc::kLightSlots * i, s.lights[slots[i]].light, s.view);
    }
    int matrix = textureMatrixBase(key);
    for (int i = 0; i < key.stageCount; ++i) {
        const StageKey& stage = key.stages[i];
        // The condition and stage order are the same as texCoordCode's, so each matrix lands in
        // the slots the shader reads for that stage.
        if (!stage.sampled || !stage.bound || !stage.transformCount) continue;
        p.putMatrix(matrix, s.textureTransforms[i]);
        matrix += 4;
    }
}

}  // namespace zemb
