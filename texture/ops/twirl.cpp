// TwirlOp: rotation about the image centre by an angle that grows toward the
// centre; optionally the left half mirrors the right half.
#include <cmath>
#include <cstring>
#include <vector>

#include "ops/operator_classes.h"
#include "texture/ops/op_support.h"

namespace zemb {

namespace {

// Rotation of one radius: cos and sin of the twist angle, rounded to floats.
struct Rotation {
    float c, s;
};

}  // namespace

void TwirlOp::execute(float) {
    ImageSlot* destination = slotParam(*this, 0);
    const ImageSlot* source = slotParam(*this, 1);
    if (!destination || !source) return;
    const float k = static_cast<float>(paramByte(2) - 128) * 0.00048828125f;  // radians per pixel
    const float radius = paramByte(3);
    const bool mirror = paramByte(4) == 1;

    std::vector<std::uint32_t> twirled(source->pixels, source->pixels + kPixelCount);
    // The angle depends only on dx² + dy² (at most 2 × 128²), so each distinct
    // squared distance is rotated once and reused by the pixels that share it.
    std::vector<Rotation> rotations(2 * 128 * 128 + 1);
    std::vector<bool> known(rotations.size(), false);
    for (int y = 0; y < kImageSize; ++y) {
        const int dy = y - 128;
        for (int x = 0; x < kImageSize; ++x) {
            int dx = x - 128;
            if (mirror) dx = std::abs(dx);
            const int squared = dx * dx + dy * dy;
            const float d = std::sqrt(static_cast<float>(squared));
            if (!(d < radius)) continue;
            if (!known[squared]) {
                const float a = (radius - d) * k;
                rotations[squared] = {static_cast<float>(std::cos(double{a})), static_cast<float>(std::sin(double{a}))};
                known[squared] = true;
            }
            const Rotation r = rotations[squared];
            const float fx = static_cast<float>(dx), fy = static_cast<float>(dy);
            const int column = static_cast<int>(r.c * fx - r.s * fy) + 128;
            const int row = static_cast<int>(r.s * fx + r.c * fy) + 128;
            twirled[pixelIndex(x, y)] = source->pixels[pixelIndex(column, row)];
        }
    }
    std::memcpy(destination->pixels, twirled.data(), kImageBytes);
}

}  // namespace zemb
