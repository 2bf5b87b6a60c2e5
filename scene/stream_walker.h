// The framing of a scene stream, walked once for the scene builder and the
// scene check: material count, material records with their stage records,
// object count, then per object its generator, modifier list, animator list
// and, for mesh objects, a material number. The walker reads records and never
// goes past the stream's end; what the records mean is the visitor's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ops/operator.h"

namespace zemb {

// Size of a material record before its stage records, and of a stage record.
constexpr int kMaterialRecordSize = 24;
constexpr int kStageRecordSize = 6;

// What the walk met, in stream order. Offsets count from the stream's start.
class SceneStreamVisitor {
public:
    virtual ~SceneStreamVisitor() = default;

    virtual void materialCount(int /*count*/, std::size_t /*offset*/) {}
    // A material record; its stage records follow, then materialDone.
    virtual void material(int /*index*/, const std::uint8_t* /*record*/, std::size_t /*offset*/) {}
    virtual void stage(int /*material*/, int /*stage*/, const std::uint8_t* /*record*/, std::size_t /*offset*/) {}
    virtual void materialDone(int /*index*/) {}

    // Object `object` begins with its generator.
    virtual void generator(int object, std::unique_ptr<Operator> op, std::size_t offset) = 0;
    virtual void modifier(int object, std::unique_ptr<Operator> op, std::size_t offset) = 0;
    virtual void modifiersDone(int /*object*/) {}
    virtual void animator(int object, std::unique_ptr<Operator> op, std::size_t offset) = 0;
    virtual void animatorsDone(int /*object*/) {}
    // Whether the object's node is a mesh, which takes one more byte.
    virtual bool takesMaterialNumber(int object) = 0;
    virtual void materialNumber(int /*object*/, int /*number*/, std::size_t /*offset*/) {}
    virtual void objectDone(int /*object*/) {}
};

// Why a walk stopped early.
struct WalkFault {
    std::size_t offset = 0;
    std::string message;  // with the record's place: "object 2 modifier 0: ..."
    std::string reason;   // without it, as the record reader or the end check says
};

// The result of a walk: where it stopped, and why when it stopped early.
struct WalkResult {
    std::size_t end = 0;  // offset after the last byte read
    std::optional<WalkFault> fault;
};

// Walks `size` bytes at `data` (null reads as empty), creating each operator
// with the registered classes (registerAllOperators).
WalkResult walkSceneStream(const std::uint8_t* data, std::size_t size, SceneStreamVisitor& visitor);

}  // namespace zemb
