/*
 * Row-major matrix helpers where points are row vectors and the fourth row carries the
 * translation; multiply and rigidInverse build their results in a local before copying, so outputs
 * may alias inputs.
 */
#include "nodes/matrix.h"

#include <cmath>

namespace zemb {

void identity(Matrix& m) {
    // Value-initialising zeroes all sixteen terms before the diagonal is set.
    m = Matrix{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
}

void multiply(Matrix& out, const Matrix& a, const Matrix& b) {
    Matrix r;  // computed aside so that out may alias a or b
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
    out = r;
}

void rigidInverse(Matrix& out, const Matrix& m) {
    Matrix r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m.m[j][i];
    const float tx = m._41, ty = m._42, tz = m._43;
    // The inverse's translation is minus the dot product of the old translation with each axis
    // row: identity axes with translation (1, 2, 3) give (-1, -2, -3).
    for (int j = 0; j < 3; ++j) r.m[3][j] = -(tx * m.m[j][0] + ty * m.m[j][1] + tz * m.m[j][2]);
    r._44 = 1.0f;
    out = r;
}

void rotation(Matrix& m, float ax, float ay, float az) {
    const float cx = std::cos(ax), sx = std::sin(ax);
    const float cy = std::cos(ay), sy = std::sin(ay);
    const float cz = std::cos(az), sz = std::sin(az);
    Matrix rx, ry, rz;
    identity(rx);
    // Each single-axis matrix is the identity with one 2 x 2 block of cosines and sines.
    rx._22 = cx, rx._23 = sx, rx._32 = -sx, rx._33 = cx;
    identity(ry);
    ry._11 = cy, ry._13 = -sy, ry._31 = sy, ry._33 = cy;
    identity(rz);
    rz._11 = cz, rz._12 = sz, rz._21 = -sz, rz._22 = cz;
    // Turn about z first, then x, then y.
    Matrix zx;
    multiply(zx, rz, rx);
    multiply(m, zx, ry);
    m._41 = m._42 = m._43 = 0.0f;
}

void scaleAxes(Matrix& m, float sx, float sy, float sz) {
    const float s[3] = {sx, sy, sz};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m.m[i][j] *= s[i];
}

}  // namespace zemb
