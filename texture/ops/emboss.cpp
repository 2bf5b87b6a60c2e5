// EmbossOp: bias plus a directional weighted sum of the eight neighbours, per
// channel (alpha included). Weights: the row above +1 +1 +1, the own row
// -1 (none) -1, the row below -1 -1 +1; they sum to 0.
#include "ops/operator_classes.h"
#include "texture/ops/op_support.h"
#include "texture/scratch_buffers.h"

namespace zemb {

namespace {

void embossPlane(const std::uint8_t* source, int channel, int bias, std::uint8_t* plane) {
    auto at = [source, channel](int x, int y) -> int { return source[4 * pixelIndex(x, y) + channel]; };
    for (int y = 0; y < kImageSize; ++y) {
        for (int x = 0; x < kImageSize; ++x) {
            const int sum = at(x - 1, y - 1) + at(x, y - 1) + at(x + 1, y - 1)  //
                            - at(x - 1, y) - at(x + 1, y)                        //
                            - at(x - 1, y + 1) - at(x, y + 1) + at(x + 1, y + 1);
            plane[pixelIndex(x, y)] = clampByte(bias + sum);
        }
    }
}

}  // namespace

void EmbossOp::execute(float) {
    ImageSlot* destination = slotParam(*this, 0);
    const ImageSlot* source = slotParam(*this, 1);
    if (!destination || !source) return;
    const int bias = paramByte(2);
    ChannelPlanes& planes = channelPlanes();
    embossPlane(source->bytes(), kAlpha, bias, planes.alpha);
    embossPlane(source->bytes(), kRed, bias, planes.red);
    embossPlane(source->bytes(), kGreen, bias, planes.green);
    embossPlane(source->bytes(), kBlue, bias, planes.blue);
    mergePlanes(*destination);
}

}  // namespace zemb
