// Small fixtures for the mesh tests: a fresh current scene, operators with
// parameters set in code, and vertex comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mesh/builders.h"
#include "mesh/mesh_node.h"
#include "ops/operator.h"
#include "nodes/scene_table.h"

namespace zemb::test {

// Makes a table the current scene for the lifetime of the fixture.
class SceneScope {
public:
    SceneScope() : previous_(currentScene()) { setCurrentScene(&table); }
    ~SceneScope() { setCurrentScene(previous_); }
    SceneTable table;

private:
    SceneTable* previous_;
};

// An operator of class Op with its parameter store set up.
template <class Op>
std::unique_ptr<Op> makeOp() {
    auto op = std::make_unique<Op>();
    op->setupParams();
    return op;
}

inline void setByte(Operator& op, int i, std::uint8_t value) { op.setParam(i, &value, 1); }

// A decoded track of the given keys, as floats (time, value...).
inline void setTrack(Operator& op, int i, const std::vector<float>& floats) {
    const int keyWidth = 2;
    std::vector<std::uint8_t> bytes(2 + 4 * floats.size());
    bytes[0] = static_cast<std::uint8_t>(floats.size() / keyWidth - 1);
    bytes[1] = 0;
    std::memcpy(bytes.data() + 2, floats.data(), 4 * floats.size());
    op.setParam(i, bytes.data(), static_cast<int>(bytes.size()));
}
// One key at time 0: the value holds at every t.
inline void setScalarTrack(Operator& op, int i, float value) { setTrack(op, i, {0.0f, value}); }
inline void setVectorTrack(Operator& op, int i, float x, float y, float z) {
    std::vector<float> floats = {0.0f, x, y, z};
    std::vector<std::uint8_t> bytes(2 + 16);
    std::memcpy(bytes.data() + 2, floats.data(), 16);
    op.setParam(i, bytes.data(), static_cast<int>(bytes.size()));
}

// A cube node added to the table; returns its slot.
inline int addCube(SceneTable& table) {
    auto* node = new MeshNode(12);
    buildCube(*node);
    return table.add(node);
}

inline MeshNode& meshAt(SceneTable& table, int slot) { return *static_cast<MeshNode*>(table.node(slot)); }

// Positions only.
struct Position {
    float x, y, z;
    bool operator==(const Position&) const = default;
};
inline Position positionOf(const MeshVertex& v) { return {v.x, v.y, v.z}; }
inline std::vector<Position> positionsOf(const MeshNode& node) {
    std::vector<Position> out;
    for (const MeshVertex& v : node.vertices) out.push_back(positionOf(v));
    return out;
}

inline void expectNear(const MeshVertex& v, float x, float y, float z, float tolerance = 1e-5f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// Collects the debug output lines written while it exists.
class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();
    std::vector<std::string> lines;
};

}  // namespace zemb::test
