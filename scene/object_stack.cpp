/*
 * Keeps a mesh object's generator and owned modifiers in a fixed array, pairing each modifier with
 * a snapshot of the mesh it received. prime runs everything once at time 0 and records each
 * modifier's input. update then runs the generator only when it changes. From the first changing
 * modifier on, it restores that modifier's input, re-runs it and every later one, and re-captures
 * their inputs. buildObjectStack ties these steps together for one object's records.
 */
#include "scene/object_stack.h"

#include <cstddef>
#include <algorithm>

#include "mesh/mesh_node.h"
#include "mesh/object_records.h"

namespace zemb {

void VertexSnapshot::capture(const MeshNode& node) {
    // Only a mesh with both a positive index count and stored indices takes the expanding path.
    // Each index outside 0..vertexCount-1 gives a default vertex, so indices {0, 5, 2} over four
    // vertices record vertex 0, a zeroed vertex and vertex 2.
    if (node.indexCount > 0 && !node.indices.empty()) {
        // An indexed mesh (SpikesOp with spacing 0 leaves one) is recorded as
        // its corners, so that restoring it gives a sound unindexed mesh.
        vertices.resize(node.indices.size());
        for (std::size_t i = 0; i < node.indices.size(); ++i) {
            const int at = node.indices[i];
            vertices[i] = at >= 0 && at < node.vertexCount ? node.vertices[static_cast<std::size_t>(at)] : MeshVertex{};
        }
    } else {
        vertices.assign(node.vertices.begin(), node.vertices.end());  // reallocates only when the count grows
    }
    vertexCount = static_cast<std::int32_t>(vertices.size());
}

void VertexSnapshot::restore(MeshNode& node) const {
    // Indices are dropped first so the node holds plain corners before it is resized; the dirty
    // flag set last marks the copied vertices as changed.
    if (!node.indices.empty() || node.indexBufferCount != 0) node.dropIndices();
    node.resize(vertexCount);
    const std::size_t n = std::min(vertices.size(), node.vertices.size());
    std::copy(vertices.begin(), vertices.begin() + static_cast<std::ptrdiff_t>(n), node.vertices.begin());
    node.verticesDirty = 1;
}

ObjectStack::ObjectStack(int nodeIndex, Operator* generator) : nodeIndex(nodeIndex), generator(generator) {}

ObjectStack::~ObjectStack() {
    for (int i = 0; i < modifierCount; ++i) delete entries[i].modifier;
}

bool ObjectStack::append(Operator* modifier) {
    if (modifierCount >= kMaxModifiers) return false;
    entries[modifierCount].modifier = modifier;
    entries[modifierCount].snapshot.reset();
    ++modifierCount;
    return true;
}

void ObjectStack::prime() {
    if (generator) generator->execute(0.0f);
    MeshNode* node = currentMeshNode(nodeIndex);
    for (int i = 0; i < modifierCount; ++i) {
        StackEntry& entry = entries[i];
        entry.snapshot = std::make_unique<VertexSnapshot>();
        if (node) entry.snapshot->capture(*node);
        if (entry.modifier) entry.modifier->execute(0.0f);
    }
}

void ObjectStack::update(float t) {
    MeshNode* node = currentMeshNode(nodeIndex);
    bool rerun = false;
    if (generator && generator->changesAt(t)) {
        generator->execute(t);
        rerun = true;
    }
    for (int i = 0; i < modifierCount; ++i) {
        StackEntry& entry = entries[i];
        if (!entry.modifier) continue;
        // Once the generator or an earlier modifier has re-run, this modifier's recorded input is
        // stale, so it is captured afresh from the node before running.
        if (rerun) {
            if (!entry.snapshot) entry.snapshot = std::make_unique<VertexSnapshot>();
            if (node) entry.snapshot->capture(*node);
            entry.modifier->execute(t);
        } else if (entry.modifier->changesAt(t)) {
            // A stack that was never primed has no input to go back to.
            if (node && entry.snapshot) entry.snapshot->restore(*node);
            entry.modifier->execute(t);
            rerun = true;
        }
    }
}

std::unique_ptr<ObjectStack> buildObjectStack(ObjectRecords& records) {
    Operator& generator = *records.generator;
    generator.execute(0.0f);
    auto stack = std::make_unique<ObjectStack>(generator.outputIndex(), &generator);
    for (auto& modifier : records.modifiers) stack->append(modifier.release());
    stack->prime();
    return stack;
}

}  // namespace zemb
