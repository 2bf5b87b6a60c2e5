// BlurOp: repeated 3 × 3 box blur, per channel, with wrapping neighbours.
#include <cstring>

#include "ops/operator_classes.h"
#include "platform/system/simd_clones.h"
#include "texture/ops/op_support.h"
#include "texture/scratch_buffers.h"

namespace zemb {

namespace {

// sum / 9 for sums up to 9 × 255: (sum × 7282) >> 16 is exact in that range.
inline std::uint32_t divideBy9(std::uint32_t sum) { return (sum * 7282u) >> 16; }

// One pass over a plane: every byte becomes the mean (truncated) of the nine
// bytes around it in `input`. Column sums first, then row sums.
ZEMB_AVX2_CLONES
void boxPass(const std::uint8_t* input, std::uint8_t* output) {
    std::uint32_t columns[kImageSize + 2];
    for (int y = 0; y < kImageSize; ++y) {
        const std::uint8_t* above = input + ((y - 1) & 255) * kImageSize;
        const std::uint8_t* row = input + y * kImageSize;
        const std::uint8_t* below = input + ((y + 1) & 255) * kImageSize;
        std::uint32_t* sums = columns + 1;
        for (int x = 0; x < kImageSize; ++x) sums[x] = above[x] + row[x] + below[x];
        columns[0] = sums[kImageSize - 1];
        columns[kImageSize + 1] = sums[0];
        std::uint8_t* out = output + y * kImageSize;
        for (int x = 0; x < kImageSize; ++x)
            out[x] = static_cast<std::uint8_t>(divideBy9(columns[x] + columns[x + 1] + columns[x + 2]));
    }
}

}  // namespace

// Each plane (alpha, red, green, blue) is blurred through the ByteMap, which
// ends up holding the blue plane as it was before its last pass.
void BlurOp::execute(float) {
    ImageSlot* destination = slotParam(*this, 0);
    const ImageSlot* source = slotParam(*this, 1);
    if (!destination || !source) return;
    const int passes = paramByte(2);
    splitPlanes(*source);
    ChannelPlanes& planes = channelPlanes();
    std::uint8_t* map = byteMap().values;
    for (std::uint8_t* plane : {planes.alpha, planes.red, planes.green, planes.blue}) {
        for (int pass = 0; pass < passes; ++pass) {
            std::memcpy(map, plane, kPixelCount);
            boxPass(map, plane);
        }
    }
    mergePlanes(*destination);
}

}  // namespace zemb
