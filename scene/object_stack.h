// ObjectStack: an object's generator and modifiers with the recorded input of
// each modifier, so that a frame re-runs only the part of the stack that changes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ops/operator.h"
#include "nodes/mesh_vertex.h"

namespace zemb {

class MeshNode;
struct ObjectRecords;

// The mesh as it was just before one modifier ran (always unindexed corners).
struct VertexSnapshot {
    std::int32_t vertexCount = 0;
    std::vector<MeshVertex> vertices;

    // Copies the node's corners (expanding an indexed mesh through its indices).
    void capture(const MeshNode& node);
    // Puts the snapshot back into the node as an unindexed mesh.
    void restore(MeshNode& node) const;
};

// One modifier and its snapshot (null until primed).
struct StackEntry {
    Operator* modifier = nullptr;
    std::unique_ptr<VertexSnapshot> snapshot;
};

class ObjectStack {
public:
    static constexpr int kMaxModifiers = 256;

    // No modifiers yet. The generator is not owned (the scene object keeps it).
    ObjectStack(int nodeIndex, Operator* generator);
    // Deletes the modifiers it owns.
    ~ObjectStack();
    ObjectStack(const ObjectStack&) = delete;
    ObjectStack& operator=(const ObjectStack&) = delete;

    // Takes ownership of the modifier and stores it in the next entry with no
    // snapshot. A full stack (256) refuses: returns false, caller keeps it.
    bool append(Operator* modifier);
    // Runs the generator at 0 again, then each modifier at 0 after recording
    // its input snapshot.
    void prime();
    // Brings the mesh to time t: re-runs from the first modifier whose
    // changesAt(t) is true, restoring its snapshot, and refreshes the
    // snapshots of every modifier after it.
    void update(float t);

    std::int32_t modifierCount = 0;
    std::array<StackEntry, kMaxModifiers> entries;
    std::int32_t nodeIndex;     // slot of the object's node in currentScene
    Operator* generator;        // same as the scene object's
};

// Builds one object from its records in the current scene, as the scene
// builder does: the generator runs at 0, the modifiers move into a stack over
// its output, and the stack is primed. The generator stays the records'.
std::unique_ptr<ObjectStack> buildObjectStack(ObjectRecords& records);

}  // namespace zemb
