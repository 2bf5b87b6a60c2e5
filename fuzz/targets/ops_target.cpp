// Operator records: read one, then evaluate every track as its class reads it.
#include <cmath>
#include <memory>

#include "content/embedded.h"
#include "fuzz/targets/fuzz_targets.h"
#include "ops/factory.h"
#include "ops/operator_classes.h"
#include "content/registry/register_operators.h"

namespace zemb::fuzz {

namespace {
// Negative, huge, infinite and NaN times push track evaluation outside its usual range.
const float kTimes[] = {-1.0f, 0.0f, 0.5f, 17.25f, 1e6f, INFINITY, NAN};
}  // namespace

void runOperatorRecord(const std::uint8_t* data, std::size_t size) {
    // Rejecting empty input guarantees that data[0], read for the track shape below, exists.
    if (size == 0 || size > kMaxStreamInput) return;
    registerAllOperators();
    const ReadResult read = readOperator(data, data + size);
    if (!read.op) {
        if (read.error.empty()) __builtin_trap();  // every refusal says why
        return;
    }
    // Taking ownership frees the operator on every path out.
    std::unique_ptr<Operator> op(read.op);
    // A read must consume at least one byte and stop within the input.
    if (read.next <= data || read.next > data + size) __builtin_trap();
    // Writing to a volatile keeps the evaluations from being optimised away.
    volatile float sink = 0;
    for (int i = 0; i < op->paramCount; ++i) {
        const ParamKind kind = op->paramKind(i);
        if (kind != kWordTrack && kind != kByteTrack) continue;
        // The shape depends on the record's first byte and the parameter index.
        const TrackShape shape = trackShapeOf(data[0], i);
        for (float t : kTimes) {
            if (shape == TrackShape::Vector) sink = sink + op->trackVector(i, t).x;
            else sink = sink + op->trackScalar(i, t);
            sink = sink + (op->trackActive(i, t, shape) ? 1.0f : 0.0f);
        }
    }
}

// Every record of the embedded texture group streams (a count, then records).
std::vector<Bytes> operatorRecordSeeds() {
    registerAllOperators();
    std::vector<Bytes> seeds;
    for (int g = 0; g < kContentTextureGroups; ++g) {
        // Adding one skips each stream's leading count byte.
        const std::uint8_t* at = textureGroupStreams[g] + 1;
        const std::uint8_t* end = textureGroupStreams[g] + textureGroupStreamSizes[g];
        while (at < end) {
            const ReadResult read = readOperator(at, end);
            // Reading stops at the first record that fails, so the rest of that stream is skipped.
            if (!read.op) break;
            delete read.op;
            // Each seed holds exactly one record's bytes.
            seeds.emplace_back(at, read.next);
            at = read.next;
        }
    }
    return seeds;
}

}  // namespace zemb::fuzz
