// SceneTable: a flat table of up to 256 nodes addressed by slot, and the
// process-wide currentScene through which every node lookup goes.
#pragma once

#include <cstdint>

#include "nodes/scene_node.h"

namespace zemb {

class SceneTable {
public:
    static constexpr int kMaxNodes = 256;

    // 256 empty slots, count 0.
    SceneTable();
    // Deletes the nodes it holds (the demo never destroys a table; tests do).
    ~SceneTable();
    SceneTable(const SceneTable&) = delete;
    SceneTable& operator=(const SceneTable&) = delete;

    // Stores the node in the first empty slot, takes ownership and returns the
    // slot. A full table refuses: returns -1 and the caller keeps the node.
    int add(SceneNode* node);
    // The node at slot, or null for an empty or out-of-range slot.
    SceneNode* node(int slot) const;

    std::int32_t count = 0;                  // nodes added; occupied slots are 0..count-1
    SceneNode* nodes[kMaxNodes] = {};        // slots
};

// The scene being built or drawn (null until set).
SceneTable* currentScene();
void setCurrentScene(SceneTable* table);
// The node at slot of currentScene, or null (no scene, empty or bad slot).
SceneNode* currentSceneNode(int slot);

}  // namespace zemb
