/*
 * Owns nodes in fixed slots and keeps one process-wide current table pointer that slot lookups
 * use.
 */
#include "nodes/scene_table.h"

namespace zemb {

namespace {
// Null until setCurrentScene is called; cleared by the destructor of the table it points at.
SceneTable* current = nullptr;
}

SceneTable::SceneTable() = default;

SceneTable::~SceneTable() {
    for (SceneNode*& node : nodes) {
        delete node;
        node = nullptr;
    }
    // Clearing the pointer makes later lookups return null instead of reaching a destroyed table.
    if (current == this) current = nullptr;
}

int SceneTable::add(SceneNode* node) {
    for (int slot = 0; slot < kMaxNodes; ++slot) {
        if (nodes[slot]) continue;
        nodes[slot] = node;
        ++count;
        return slot;
    }
    return -1;  // full: refused, the caller keeps the node
}

SceneNode* SceneTable::node(int slot) const {
    if (slot < 0 || slot >= kMaxNodes) return nullptr;
    return nodes[slot];
}

SceneTable* currentScene() { return current; }

void setCurrentScene(SceneTable* table) { current = table; }

SceneNode* currentSceneNode(int slot) { return current ? current->node(slot) : nullptr; }

}  // namespace zemb
