/*
 * Checks a texture group file before it can run. checkStream reads the leading record count, then
 * each record through readOperator, and refuses non-texture types, slot parameters outside the
 * bank, zero checker columns or rows, and any running cost above kGroupCostLimit. parseGroupFile
 * splits the bytes just after the last record into the stream and the trailing keep list, both
 * spans into the caller's bytes, and checks the keep list only when it is present. Each error
 * names the byte offset of the failing record or keep-list entry.
 */
#include "texture/group_file.h"

#include <memory>

#include "ops/factory.h"
#include "ops/operator_classes.h"
#include "texture/image_slot.h"
#include "texture/texture_store.h"
#include "platform/system/counted.h"

namespace zemb {

namespace {

// Highest texture operator type id; slotParamMask's table has one entry for each type 0..14.
constexpr std::uint8_t kLastTextureType = 14;

std::string at(std::size_t offset, const std::string& reason) {
    return "offset " + std::to_string(offset) + ": " + reason;
}

// Faults in the parameters of one record that would make it write nowhere or
// divide by zero.
std::string checkParams(const Operator& op, std::uint8_t type) {
    const char* name = operatorClassName(type);
    const unsigned mask = slotParamMask(type);
    // Only parameters whose bit is set must name a slot; for TintOp's mask 0b11 that is parameters
    // 0 and 1.
    for (int i = 0; i < op.paramCount; ++i)
        if ((mask >> i & 1) && !isSlotIndex(op.paramByte(i)))
            return std::string(name) + " parameter " + std::to_string(i) + ": slot " +
                   std::to_string(op.paramByte(i)) + " is not below " + std::to_string(kSlotCount);
    // When both are zero, the message names the columns.
    if (type == CheckerOp::kType && (op.paramByte(2) == 0 || op.paramByte(3) == 0))
        return std::string(name) + ": " + (op.paramByte(2) == 0 ? "0 columns" : "0 rows");
    return {};
}

// Walks the records, adding up their cost; returns the position after the
// last one, or null with `error` set.
const std::uint8_t* checkStream(std::span<const std::uint8_t> bytes, int& cost, std::string& error) {
    const std::uint8_t* base = bytes.data();
    const std::uint8_t* end = base + bytes.size();
    if (bytes.empty()) {
        error = "empty file: no operator count";
        return nullptr;
    }
    // The first byte is the record count, so a stream holds at most 255 records. Bytes after the
    // last counted record belong to the keep list.
    const int count = base[0];
    const std::uint8_t* pos = base + 1;
    for (int n = 0; n < count; ++n) {
        // Taken before reading, so every error points at the start of the failing record.
        const std::size_t offset = static_cast<std::size_t>(pos - base);
        if (pos >= end) {
            error = at(offset, "stream truncated: operator " + std::to_string(n) + " of " + std::to_string(count) +
                                   " missing");
            return nullptr;
        }
        const std::uint8_t type = *pos;
        // The type is refused before readOperator, so no non-texture operator is built. The name
        // is optional because operatorClassName may return null for an unknown id.
        if (type > kLastTextureType) {
            const char* name = operatorClassName(type);
            error = at(offset, "type id " + std::to_string(type) + (name ? std::string(" (") + name + ")" : "") +
                                   " is not a texture operator");
            return nullptr;
        }
        ReadResult read = readOperator(pos, end, base);
        if (!read.op) {
            error = read.error;
            return nullptr;
        }
        // Takes ownership of the record, so it is deleted on every return below.
        std::unique_ptr<Operator> op(read.op);
        const std::string fault = checkParams(*op, type);
        if (!fault.empty()) {
            error = at(offset, fault);
            return nullptr;
        }
        const int opCost = operatorCost(*op, type);
        // Checked before adding, so on refusal cost keeps the total of the accepted records: 120
        // plus a 10-pass blur gives 130, which is refused, and cost stays 120.
        if (cost + opCost > kGroupCostLimit) {
            error = at(offset, std::string(operatorClassName(type)) + " brings the group's cost to " +
                                   std::to_string(cost + opCost) + " image passes, beyond the limit of " +
                                   std::to_string(kGroupCostLimit));
            return nullptr;
        }
        cost += opCost;
        pos = read.next;
    }
    return pos;
}

// Keep list layout: a count byte, then that many slot bytes, and nothing after. keep must be
// non-empty because keep[0] is read unconditionally; parseGroupFile calls this only then.
std::string checkKeepList(std::span<const std::uint8_t> keep, std::size_t offset) {
    const std::size_t count = keep[0];
    // keep.size() - 1 cannot wrap because keep is non-empty. For example, {3, 1, 2} announces 3
    // slots but has 2 present.
    if (keep.size() - 1 < count)
        return at(offset, "keep list truncated: " + std::to_string(count) + " slots announced, " +
                              std::to_string(keep.size() - 1) + " present");
    // The first surplus byte is reported: {1, 4, 9} gives offset + 2 and one byte.
    if (keep.size() - 1 > count)
        return at(offset + 1 + count, counted(static_cast<long long>(keep.size() - 1 - count), "byte") + " after the keep list");
    if (count > static_cast<std::size_t>(kTextureCount))
        return at(offset, "too many kept images: " + std::to_string(count) + " (at most " +
                              std::to_string(kTextureCount) + ")");
    for (std::size_t j = 0; j < count; ++j)
        if (!isSlotIndex(keep[1 + j]))
            return at(offset + 1 + j, "kept slot " + std::to_string(keep[1 + j]) + " is not below " +
                                          std::to_string(kSlotCount));
    return {};
}

}  // namespace

int operatorCost(const Operator& op, std::uint8_t type) {
    // Blur costs its pass count, with 0 and 1 both counted as one pass.
    if (type == BlurOp::kType) return op.paramByte(2) > 1 ? op.paramByte(2) : 1;
    // Cells uses param 1 + 10 points. Param 0 gives 10 points, 1 + 17/8 = 3 passes; param 255
    // gives 265 points, 1 + 272/8 = 35 passes.
    if (type == CellsOp::kType) return 1 + (op.paramByte(1) + 10 + 7) / 8;
    return 1;
}

unsigned slotParamMask(std::uint8_t type) {
    // Parameter 0 is always the destination (or the slot changed in place).
    static constexpr unsigned kMasks[kLastTextureType + 1] = {
        0b1,    // PlasmaOp
        0b11,   // BlurOp: destination, source
        0b11,   // AlphaFromLumaOp: destination, alpha source
        0b111,  // GradientWarpOp: destination, source, height
        0b1,    // ShapeOp
        0b111,  // CombineOp: destination, a, b
        0b11,   // EmbossOp
        0b11,   // EdgeDarkenOp
        0b11,   // TwirlOp
        0b1,    // CellsOp
        0b1,    // HsvAdjustOp
        0b1,    // CheckerOp
        0b1,    // BrightnessOp
        0b1,    // TextOp
        0b11,   // TintOp: destination, source
    };
    // Types above 14 get mask 0, so none of their parameters is checked as a slot.
    return type <= kLastTextureType ? kMasks[type] : 0;
}

GroupFile parseGroupFile(std::span<const std::uint8_t> bytes) {
    GroupFile file;
    // On null, file.error is already set and file.cost holds the records accepted before the
    // fault.
    const std::uint8_t* streamEnd = checkStream(bytes, file.cost, file.error);
    if (!streamEnd) return file;
    const std::size_t streamSize = static_cast<std::size_t>(streamEnd - bytes.data());
    // The stream span includes the leading count byte; everything after it is the keep list.
    file.group.stream = bytes.first(streamSize);
    file.group.keepList = bytes.subspan(streamSize);
    file.hasKeepList = !file.group.keepList.empty();
    // A missing keep list is not an error; hasKeepList records its absence.
    if (file.hasKeepList) file.error = checkKeepList(file.group.keepList, streamSize);
    return file;
}

}  // namespace zemb
