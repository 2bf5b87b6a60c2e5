// BrightnessOp: scales every byte of a slot, alpha included, by factor / 128.
#include "ops/operator_classes.h"
#include "texture/ops/op_support.h"

namespace zemb {

void BrightnessOp::execute(float) {
    ImageSlot* slot = slotParam(*this, 0);
    if (!slot) return;
    const unsigned factor = paramByte(1);
    std::uint8_t table[256];
    for (unsigned b = 0; b < 256; ++b) {
        const unsigned scaled = (b * factor) >> 7;
        table[b] = static_cast<std::uint8_t>(scaled > 255 ? 255 : scaled);
    }
    std::uint8_t* bytes = slot->bytes();
    for (std::size_t i = 0; i < kImageBytes; ++i) bytes[i] = table[bytes[i]];
}

}  // namespace zemb
