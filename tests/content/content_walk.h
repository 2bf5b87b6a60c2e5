// Reads the embedded content back into operators and material records, so the
// tests can count what it uses.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ops/operator.h"

namespace zemb::test {

struct WalkedMaterial {
    std::uint8_t blend = 0;
    std::vector<std::array<std::uint8_t, 6>> stages;  // colour op, coords, address u, v, alpha, texture
};

struct WalkedObject {
    std::uint8_t generatorType = 0;
    std::unique_ptr<Operator> generator;
    std::vector<std::uint8_t> modifierTypes;
    std::vector<std::unique_ptr<Operator>> animators;
    int material = -1;
};

struct WalkedScene {
    std::vector<WalkedMaterial> materials;
    std::vector<WalkedObject> objects;
};

// Reads scene stream p (0..5); the operator classes must be registered.
WalkedScene walkScene(int part);
// The operator types of texture group g, in order.
std::vector<std::uint8_t> textureGroupTypes(int group);

}  // namespace zemb::test
