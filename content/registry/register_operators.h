// The fixed table from stream type id to operator class, for the whole demo.
#pragma once

namespace zemb {

// Registers all 35 operator classes with the operator factory (idempotent).
void registerAllOperators();

// The same from any thread: the first call registers, the others wait for it
// (readers of content on a worker thread check streams with the classes).
void registerAllOperatorsOnce();

}  // namespace zemb
