// The source-text view of the 35 operator classes: a name and a value rule for
// every parameter. Classes, categories and parameter kinds come from
// ops/operator_classes.h; this table only adds what an author reads and writes.
#pragma once

#include <cstdint>
#include <string_view>

#include "ops/operator.h"

namespace zemb::contentasm {

// How a parameter's value is written in source and checked.
enum class ParamRole : std::uint8_t {
    Byte,         // an integer min..max (stored value + offset, see ParamSyntax)
    Scaled,       // a real number: byte × scale, rounded to the nearest step
    Slot,         // an image slot, 0..29
    Node,         // a node slot of the scene (an object index)
    ParentNode,   // a node slot, or "none" (255)
    Axis,         // x, y or z (0, 1, 2)
    Colour,       // #rrggbb
    Text,         // "string", at most 255 characters
    ByteTrack,    // [(time, value 0..1), ...]
    ScalarTrack,  // [(time, value), ...] in units of 1/64
    VectorTrack,  // [(time, x, y, z), ...] in units of 1/64
};

struct ParamSyntax {
    const char* name;
    ParamRole role;
    int min = 0;         // Byte: smallest written value
    int max = 255;       // Byte: largest written value
    double scale = 1.0;  // Scaled: real value of one byte step
    int offset = 0;      // Byte: written value = stored byte + offset
    double lowest = -1e9;  // tracks: the smallest value a key may hold
};

struct OperatorSyntax {
    std::uint8_t type;
    std::uint32_t category;  // OperatorCategory
    int paramCount;
    const ParamKind* kinds;    // from the class, paramCount entries
    const ParamSyntax* params; // paramCount entries
};

// The syntax of a class by stream type id (0..34); null above 34.
const OperatorSyntax* operatorSyntax(std::uint8_t type);
// The syntax of a class by its name ("BendOp"); null when unknown.
const OperatorSyntax* findOperator(std::string_view name);
// The class name of a type id, as the factory names it.
const char* operatorName(std::uint8_t type);
// Index of a parameter by name, or -1.
int findParam(const OperatorSyntax& op, std::string_view name);
// "mesh generator", "texture operator", ... for messages.
const char* categoryName(std::uint32_t category);

}  // namespace zemb::contentasm
