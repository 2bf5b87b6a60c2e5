// The matrix functions shared by the scene and the mesh operators.
// Convention: row-major D3DMATRIX layout, points are row vectors (p' = p x M),
// rows 1..3 are the node's axes, row 4 the translation; A x B applies A first.
#pragma once

#include "platform/d3d/d3d8_types.h"

namespace zemb {

using Matrix = D3DMATRIX;

// m = identity.
void identity(Matrix& m);
// out = a x b (all sixteen terms); out may alias a or b.
void multiply(Matrix& out, const Matrix& a, const Matrix& b);
// Inverse of a rotation-plus-translation matrix: transposed 3 x 3, translation
// -(t.r1, t.r2, t.r3), last column (0, 0, 0, 1). Not the true inverse for scaled axes.
void rigidInverse(Matrix& out, const Matrix& m);
// m = Rz(az) x Rx(ax) x Ry(ay), angles in radians, translation row zero.
void rotation(Matrix& m, float ax, float ay, float az);
// Scales the first three elements of rows 1, 2, 3 by sx, sy, sz; translation untouched.
void scaleAxes(Matrix& m, float sx, float sy, float sz);

}  // namespace zemb
