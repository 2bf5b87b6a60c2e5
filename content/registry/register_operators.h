// The fixed table from stream type id to operator class, for the whole demo.
#pragma once

namespace zemb {

// Registers all 35 operator classes with the operator factory (idempotent).
void registerAllOperators();

}  // namespace zemb
