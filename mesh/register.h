// Registration of the mesh operator classes with the operator factory.
#pragma once

namespace zemb {

// Registers stream types 15-19 and 21-32 (generators, modifiers, deformers,
// node animator) with registerOperatorClass.
void registerMeshOperators();

}  // namespace zemb
