// The node a scene object operator made, created on its first run.
#pragma once

#include <cstdint>

#include "nodes/scene_table.h"

namespace zemb {

// The node of class Node (kind number Kind) at `resultHandle` in currentScene; when the handle is
// still -1, a new Node is added there and the handle set to its slot. Null when
// there is no current scene, the table is full (the handle stays -1 and
// nothing is made) or the slot holds another kind of node.
template <class Node, int Kind>
Node* sceneObjectNode(std::int32_t& resultHandle) {
    SceneTable* table = currentScene();
    if (!table) return nullptr;
    if (resultHandle == -1) {
        if (table->count >= SceneTable::kMaxNodes) return nullptr;
        Node* node = new Node();
        const int slot = table->add(node);
        if (slot < 0) {
            delete node;
            return nullptr;
        }
        resultHandle = slot;
        return node;
    }
    SceneNode* node = table->node(resultHandle);
    if (!node || node->type() != Kind) return nullptr;
    return static_cast<Node*>(node);
}

}  // namespace zemb
