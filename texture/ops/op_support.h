// Small helpers shared by the texture operators' execute functions.
#pragma once

#include "ops/operator.h"
#include "texture/image_slot.h"
#include "texture/pixel_helpers.h"

namespace zemb {

// The slot named by byte parameter i, or null when the index is 30 or more.
// The streams are trusted, but a bad index must not write outside the bank:
// an operator with such a parameter does nothing.
inline ImageSlot* slotParam(const Operator& op, int i) {
    const int index = op.paramByte(i);
    return isSlotIndex(index) ? &imageSlot(index) : nullptr;
}

// The colour (red, green, blue) of triple parameter i.
inline ColourTriple colourParam(const Operator& op, int i) {
    if (op.paramSizes[i] < 3) return {op.paramByte(i), 0, 0};  // an unfilled parameter: 1 byte
    return colourFrom(op.paramBytes(i));
}

// Clamps an integer to the byte range.
constexpr std::uint8_t clampByte(int value) {
    return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

}  // namespace zemb
