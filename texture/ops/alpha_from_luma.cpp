// AlphaFromLumaOp: the destination keeps its colour and takes the grey level
// of another slot as its alpha.
#include <cstring>

#include "ops/operator_classes.h"
#include "texture/ops/op_support.h"
#include "texture/scratch_buffers.h"

namespace zemb {

void AlphaFromLumaOp::execute(float) {
    ImageSlot* destination = slotParam(*this, 0);
    const ImageSlot* alphaSource = slotParam(*this, 1);
    if (!destination || !alphaSource) return;
    splitPlanes(*destination);
    greyMap(*alphaSource);
    std::memcpy(channelPlanes().alpha, byteMap().values, kPixelCount);
    mergePlanes(*destination);
}

}  // namespace zemb
