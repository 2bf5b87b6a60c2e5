// Packing the fixed-function uniforms (matrices, material, lights in camera
// space) into the vertex stage's vec4 array, laid out as shader_source.h says.
#pragma once

#include <vector>

#include "platform/d3d/gl/program_key.h"

namespace zemb {

// out = a x b (row vectors: a applies first).
D3DMATRIX multiplyMatrices(const D3DMATRIX& a, const D3DMATRIX& b);

// Rows of the inverse transpose of m's upper 3 x 3 (how D3D transforms
// normals); m's own 3 x 3 when it is singular.
void normalMatrixRows(const D3DMATRIX& m, float rows[3][3]);

// Fills `out` with vertexConstantCount(key) x 4 floats. The pixel offset moves
// vertices so that pixel centres fall where D3D puts them (in clip units per w).
void packVertexConstants(const DeviceState& state, const ProgramKey& key, float pixelOffsetX, float pixelOffsetY,
                         std::vector<float>& out);

}  // namespace zemb
