// TintOp: scales blue, green and red of a source by a colour; the
// destination keeps its own alpha.
#include "ops/operator_classes.h"
#include "texture/ops/op_support.h"

namespace zemb {

void TintOp::execute(float) {
    ImageSlot* destination = slotParam(*this, 0);
    const ImageSlot* source = slotParam(*this, 1);
    if (!destination || !source) return;
    const ColourTriple colour = colourParam(*this, 2);
    const float red = static_cast<float>(colour.red) * kByteToUnit;
    const float green = static_cast<float>(colour.green) * kByteToUnit;
    const float blue = static_cast<float>(colour.blue) * kByteToUnit;
    // Each result depends only on the source byte: one table per channel.
    std::uint8_t redTable[256], greenTable[256], blueTable[256];
    for (int v = 0; v < 256; ++v) {
        redTable[v] = static_cast<std::uint8_t>(static_cast<float>(v) * red);
        greenTable[v] = static_cast<std::uint8_t>(static_cast<float>(v) * green);
        blueTable[v] = static_cast<std::uint8_t>(static_cast<float>(v) * blue);
    }
    for (int i = 0; i < kPixelCount; ++i) {
        const std::uint32_t s = source->pixels[i];
        destination->pixels[i] = (destination->pixels[i] & 0xFF000000u) |
                                 packPixel(0, redTable[(s >> 16) & 255], greenTable[(s >> 8) & 255], blueTable[s & 255]);
    }
}

}  // namespace zemb
