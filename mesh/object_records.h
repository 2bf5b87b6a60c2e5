// One object's operator records as untrusted bytes (zembtool mesh, the fuzz
// targets): a mesh generator, then optionally a modifier count and that many
// mesh modifiers, and nothing after them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ops/operator.h"

namespace zemb {

struct ObjectRecords {
    std::unique_ptr<Operator> generator;
    std::vector<std::unique_ptr<Operator>> modifiers;
};

// Reads the records; false with "offset N: reason" in `error` on empty input,
// a record that does not read, an operator of the wrong category, a missing
// modifier or bytes after the last one. The mesh operators must be registered.
bool readObjectRecords(std::span<const std::uint8_t> bytes, ObjectRecords& records, std::string& error);

}  // namespace zemb
