// GradientWarpOp: each pixel is fetched from a position offset by the rotated
// gradient of a height field (the grey level of a third slot).
#include <cmath>
#include <cstring>

#include "ops/operator_classes.h"
#include "texture/ops/op_support.h"
#include "texture/scratch_buffers.h"

namespace zemb {

void GradientWarpOp::execute(float) {
    ImageSlot* destination = slotParam(*this, 0);
    const ImageSlot* source = slotParam(*this, 1);
    const ImageSlot* heights = slotParam(*this, 2);
    if (!destination || !source || !heights) return;
    const int strength = paramByte(3);
    greyMap(*heights);
    const float angle = static_cast<float>(paramByte(4)) * 0.024543693f;  // pi / 128
    const float sn = static_cast<float>(std::sin(double{angle}));
    const float cs = static_cast<float>(std::cos(double{angle}));
    std::uint32_t* copy = scratchImage().pixels();
    std::memcpy(copy, source->pixels, kImageBytes);
    const std::uint8_t* h = byteMap().values;
    for (int y = 0; y < kImageSize; ++y) {
        for (int x = 0; x < kImageSize; ++x) {
            const int here = h[pixelIndex(x, y)];
            const float gx = static_cast<float>((here - h[pixelIndex(x + 1, y)]) * strength);
            const float gy = static_cast<float>((here - h[pixelIndex(x, y + 1)]) * strength);
            const int u = static_cast<int>(gy * cs + gx * sn);  // row offset
            const int v = static_cast<int>(gx * cs - gy * sn);  // column offset
            destination->pixels[pixelIndex(x, y)] = copy[pixelIndex(x + v, y + u)];
        }
    }
}

}  // namespace zemb
