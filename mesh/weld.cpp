#include <cstddef>
#include <cmath>
#include <cstdio>

#include "mesh/topology.h"

namespace zemb {

namespace {
bool weldPrinting = true;
}

void setWeldPrinting(bool enabled) { weldPrinting = enabled; }

void weld(MeshNode& node, float limit) {
    if (weldPrinting) std::printf("limitval= %f\n", static_cast<double>(limit));
    const int n = node.indexCount;
    if (n == 0) return;
    // One pass in place: later comparisons see the entries already rewritten,
    // so the result depends on the order (0.0, 0.8, 1.6 with limit 1 give 0.0, 0.0, 1.6).
    for (int i = 0; i < n; ++i) {
        for (int j = i; j < n; ++j) {
            const MeshVertex& a = node.vertices[static_cast<std::size_t>(node.indices[i])];
            const MeshVertex& b = node.vertices[static_cast<std::size_t>(node.indices[j])];
            if (std::fabs(a.x - b.x) < limit && std::fabs(a.y - b.y) < limit && std::fabs(a.z - b.z) < limit)
                node.indices[j] = node.indices[i];
        }
    }
}

}  // namespace zemb
