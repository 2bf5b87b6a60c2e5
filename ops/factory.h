// The operator factory and the record reader.
//
// The fixed table from stream type id to constructor is filled at start by
// registerAllOperators() (content/registry/register_operators.h), which sees every layer
// that defines the classes' work: ops/ itself knows nothing of textures or meshes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ops/operator.h"

namespace zemb {

using OperatorConstructor = Operator* (*)();

// Largest decoded track (last key, flags and floats): 16,383 floats.
constexpr int kTrackStagingBytes = 65536;

// Puts `constructor` in the table for `type` (0..34).
void registerOperatorClass(std::uint8_t type, OperatorConstructor constructor);
// Empties the table (tests).
void clearOperatorClasses();

// Constructs the class of `type` and sets up its parameter store (every
// parameter a 1-byte buffer); null for an id above 34 or an unregistered one.
Operator* createOperator(std::uint8_t type);

// Result of reading one record.
struct ReadResult {
    Operator* op = nullptr;      // owned by the caller; null on error
    const std::uint8_t* next = nullptr;  // position after the record
    std::string error;           // empty on success: "offset N: reason"
};

// Reads one operator record at `pos`: creates the operator and decodes every
// parameter into its buffer. Never reads at or past `end`: a record that runs
// past it, an unknown type id, a track whose length is below 2 or leaves a
// partial item, or a track that decodes to more than kTrackStagingBytes gives
// an error naming the offset from `base` (the start of the stream, for
// messages; `pos` when null) and the reason.
ReadResult readOperator(const std::uint8_t* pos, const std::uint8_t* end,
                        const std::uint8_t* base = nullptr);

// Class name of a type id ("BendOp"), or null.
const char* operatorClassName(std::uint8_t type);

}  // namespace zemb
