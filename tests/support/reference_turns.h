#pragma once
// Reference turns for the mesh and scene tests, written out by hand in the row-vector
// convention (p' = p x M): a point turned by angle a about one axis, and the turn a
// rotation (ax, ay, az) makes: about z first, then x, then y.

#include <cmath>

namespace zemb::test {

struct V3 {
    float x, y, z;
};

inline V3 turnAbout(int axis, float a, V3 p) {
    const float c = std::cos(a), s = std::sin(a);
    switch (axis) {
        case 0: return {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
        case 1: return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
        default: return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
    }
}

inline V3 turnZXY(V3 p, float ax, float ay, float az) {
    return turnAbout(1, ay, turnAbout(0, ax, turnAbout(2, az, p)));
}

}  // namespace zemb::test
