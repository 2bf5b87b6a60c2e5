// ShapeOp: radial shapes (cone, paraboloid, star, angular sweeps) around a
// centre at (256 - parameter 1, 256 - parameter 2); shapes do not wrap.
#include <cmath>

#include "ops/operator_classes.h"
#include "texture/ops/op_support.h"
#include "texture/scratch_buffers.h"

namespace zemb {

namespace {

// A coordinate that is exactly 0 becomes 0.00001 (keeps atan2 off the origin).
float offCentre(int coordinate) { return coordinate == 0 ? 0.00001f : static_cast<float>(coordinate); }

std::uint8_t clampedLevel(float level) {
    if (level < 0.0f) return 0;
    if (level > 255.0f) return 255;
    return static_cast<std::uint8_t>(level);
}

// Grey level of one pixel; r is the size factor 0.5 .. 4.5.
std::uint8_t shapeLevel(int mode, float fx, float fy, float r) {
    const float squared = fx * fx + fy * fy;
    const float d = std::sqrt(squared);
    switch (mode) {
    case 0:  // cone
        return clampedLevel(255.0f - 4.0f * d * r);
    case 1:  // paraboloid
        return clampedLevel(255.0f - 0.04f * squared * r);
    case 2: {  // star with eight points
        const float w = static_cast<float>((std::sin(8.0 * std::atan2(double{fy}, double{fx})) + 1.2) * 32.0);
        return (4.5f - r) * w > d ? 255 : 0;
    }
    case 3:
    case 4: {  // angular sweep: three times over 0..pi (mode 3) or once, to 201 (mode 4)
        const double s = mode == 3 ? 1.0 : 0.25;
        const int k = static_cast<int>(std::fabs(std::atan2(double{fy}, double{fx})) * s * 256.0) % 256;
        return (4.5f - r) * static_cast<float>(k) * 0.25f > d ? 255 : 0;
    }
    default:
        return 0;
    }
}

}  // namespace

void ShapeOp::execute(float) {
    ImageSlot* destination = slotParam(*this, 0);
    if (!destination) return;
    const int centreX = paramByte(1), centreY = paramByte(2), mode = paramByte(4);
    const float r = static_cast<float>(255 - paramByte(3)) * kByteToUnit * 4.0f + 0.5f;
    std::uint8_t* map = byteMap().values;
    for (int y = 0; y < kImageSize; ++y) {
        const float fy = offCentre(y + centreY - 256);
        for (int x = 0; x < kImageSize; ++x)
            map[pixelIndex(x, y)] = shapeLevel(mode, offCentre(x + centreX - 256), fy, r);
    }
    colourise(*destination, colourParam(*this, 5));
}

}  // namespace zemb
