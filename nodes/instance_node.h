// InstanceNode (kind 4): draws the mesh of another node once per instance
// matrix. Only the data lives here; drawing it is the scene draw's work.
#pragma once

#include <cstdint>

#include "nodes/scene_node.h"

namespace zemb {

class InstanceNode final : public SceneNode {
public:
    static constexpr int kMaxInstances = 256;

    int type() const override { return kInstanceNodeKind; }

    std::int32_t meshNode = 0;        // slot of the source MeshNode in the current SceneTable
    std::int32_t instanceCount = 0;   // instances in use, 0..255
    Matrix instances[kMaxInstances];  // one matrix per instance (zeroed at construction)

    InstanceNode();
};

}  // namespace zemb
