// EdgeDarkenOp: darkens each channel where it differs from its right and lower
// neighbours; a flat area of value c becomes (c × 255) >> 8.
#include <cstdlib>

#include "ops/operator_classes.h"
#include "texture/ops/op_support.h"
#include "texture/scratch_buffers.h"

namespace zemb {

namespace {

// The multiplier m starts at 255 and drops by strength times the differences to the wrapped right
// and lower neighbours. Example: c = 200, right 190, below 200, strength 4 gives m = 215 and (200
// × 215) >> 8 = 167.
void darkenPlane(const std::uint8_t* source, int channel, int strength, std::uint8_t* plane) {
    auto at = [source, channel](int x, int y) -> int { return source[4 * pixelIndex(x, y) + channel]; };
    for (int y = 0; y < kImageSize; ++y) {
        for (int x = 0; x < kImageSize; ++x) {
            const int c = at(x, y);
            int m = 255 - strength * (std::abs(c - at(x + 1, y)) + std::abs(c - at(x, y + 1)));
            // Large differences would make m negative, so such pixels go to 0.
            if (m < 0) m = 0;
            plane[pixelIndex(x, y)] = static_cast<std::uint8_t>((c * m) >> 8);
        }
    }
}

}  // namespace

// Results go into the channel planes first, so the destination may be the source slot.
void EdgeDarkenOp::execute(float) {
    ImageSlot* destination = slotParam(*this, 0);
    const ImageSlot* source = slotParam(*this, 1);
    if (!destination || !source) return;
    const int strength = paramByte(2);
    ChannelPlanes& planes = channelPlanes();
    darkenPlane(source->bytes(), kAlpha, strength, planes.alpha);
    darkenPlane(source->bytes(), kRed, strength, planes.red);
    darkenPlane(source->bytes(), kGreen, strength, planes.green);
    darkenPlane(source->bytes(), kBlue, strength, planes.blue);
    mergePlanes(*destination);
}

}  // namespace zemb
