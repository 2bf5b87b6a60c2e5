/*
 * Maps component numbers to vertex fields in the order x, y, z, nx, ny, nz, u, v; the const form
 * returns the value and the other returns a reference to write through.
 */
#include "scene/graph/mesh_vertex.h"

namespace zemb {

// Components by number without reinterpreting the struct as an array.
float MeshVertex::component(int i) const {
    switch (i) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return nx;
        case 4: return ny;
        case 5: return nz;
        case 6: return u;
        // Any number outside 0..6, negatives included, yields v.
        default: return v;
    }
}

float& MeshVertex::component(int i) {
    switch (i) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return nx;
        case 4: return ny;
        case 5: return nz;
        case 6: return u;
        default: return v;
    }
}

}  // namespace zemb
