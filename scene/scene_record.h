// The records kept per scene: the scene's table of nodes, its materials, and
// for every object the operators that generate, modify and animate it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "mesh/material.h"
#include "scene/object_stack.h"
#include "ops/operator.h"
#include "nodes/scene_table.h"
#include "scene/parts.h"

namespace zemb {

constexpr int kMaxSceneMaterials = 64;

// One object of a scene stream, in stream order.
struct SceneObject {
    std::unique_ptr<Operator> generator;              // makes the object's node
    std::unique_ptr<ObjectStack> stack;               // generator and modifiers with their snapshots
    std::int32_t animatorCount = 0;                   // a
    std::vector<std::unique_ptr<Operator>> animators;  // run every frame, in stream order
};

// One scene. The record owns everything built for it; the demo never frees it.
struct SceneRecord {
    std::unique_ptr<SceneTable> table;                                 // the scene's nodes
    std::int32_t materialCount = 0;                                    // m
    std::array<std::unique_ptr<Material>, kMaxSceneMaterials> materials;  // shared by its mesh nodes
    std::int32_t objectCount = 0;                                      // n
    std::vector<SceneObject> objects;                                  // in stream order

    // The material numbered `number`, or null when there is none.
    Material* material(int number) const;
};

// The six process-wide records, in part order (part 0 first); null outside 0..5.
SceneRecord* sceneRecord(int part);
// Frees every scene and clears currentScene when it pointed at one (tests, tools).
// The device that made their buffers must still exist.
void resetScenes();

}  // namespace zemb
