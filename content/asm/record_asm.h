// Assembling one operator record from the tokens of a statement:
// `ClassName name=value ...` (values may also be given in order, unnamed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ops/factory.h"
#include "ops/operator_table.h"
#include "content/asm/content_asm.h"
#include "content/asm/zsrc_lexer.h"

namespace zemb::contentasm {

// What a node reference must point at; checked once all objects are known.
enum class NodeNeed { AnyObject, MeshObject, EarlierMeshObject };

// A node slot written in a record, resolved after the whole scene is read.
struct NodeRef {
    int line;
    std::string text;        // a number, "self", or an object name
    std::size_t byteIndex;   // where the byte goes in the record
    NodeNeed need;
    bool noneAllowed;        // "none" (255) is accepted
    std::string what;        // "target of SpikesOp", for messages
};

struct AssembledRecord {
    const OperatorInfo* op = nullptr;
    std::vector<std::uint8_t> bytes;  // type byte and parameters
    std::vector<NodeRef> nodes;       // bytes left as 0, to be patched
    std::vector<LineMark> lines;      // offsets within `bytes`: the record, each value, each track key
};

// Assembles the record whose class name is tokens[first]. Track times are
// written in units of `timeUnit` clock units (1: clock units; a beat after a
// scene's `bpm` line). Throws SourceError.
AssembledRecord assembleRecord(const Statement& st, std::size_t first, double timeUnit = 1.0);

}  // namespace zemb::contentasm
