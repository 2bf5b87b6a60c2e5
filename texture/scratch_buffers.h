// The shared scratch buffers of the texture operators. Process-wide and never
// cleared between operators: what one operator leaves in the ByteMap is seen
// by the next (CheckerOp relies on it).
#pragma once

#include <cstdint>

#include "texture/image_slot.h"

namespace zemb {

// 256 × 256 unsigned bytes indexed like an image: grey levels and pattern
// values before colouring, blur pass input, height field.
struct alignas(64) ByteMap {
    std::uint8_t values[kPixelCount];
};

// Four planes of 256 × 256 bytes for per-channel work.
struct alignas(64) ChannelPlanes {
    std::uint8_t alpha[kPixelCount];
    std::uint8_t red[kPixelCount];
    std::uint8_t green[kPixelCount];
    std::uint8_t blue[kPixelCount];
};

// 262,144 bytes seen either as one image or as 65,536 floats.
struct alignas(64) ScratchImage {
    unsigned char storage[kImageBytes];

    std::uint32_t* pixels() { return reinterpret_cast<std::uint32_t*>(storage); }
    float* floats() { return reinterpret_cast<float*>(storage); }
};

// The process-wide buffers.
ByteMap& byteMap();
ChannelPlanes& channelPlanes();
ScratchImage& scratchImage();

}  // namespace zemb
