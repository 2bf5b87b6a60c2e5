#include "nodes/mesh_vertex.h"

namespace zemb {

namespace {
// Component i of a vertex, const or not, without reinterpreting the struct as an array.
template <class Vertex>
auto& componentOf(Vertex& vertex, int i) {
    switch (i) {
        case 0: return vertex.x;
        case 1: return vertex.y;
        case 2: return vertex.z;
        case 3: return vertex.nx;
        case 4: return vertex.ny;
        case 5: return vertex.nz;
        case 6: return vertex.u;
        default: return vertex.v;
    }
}
}  // namespace

float MeshVertex::component(int i) const { return componentOf(*this, i); }

float& MeshVertex::component(int i) { return componentOf(*this, i); }

}  // namespace zemb
