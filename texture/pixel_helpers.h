// Pixel helpers shared by the texture operators; each covers all 65,536
// pixels of a slot and works through the process-wide scratch buffers.
#pragma once

#include <cstdint>

#include "texture/image_slot.h"

namespace zemb {

// A colour parameter: red, green, blue in stream order.
struct ColourTriple {
    std::uint8_t red, green, blue;
};

// Reads a colour parameter's three bytes.
inline ColourTriple colourFrom(const std::uint8_t* bytes) { return {bytes[0], bytes[1], bytes[2]}; }

// Spreads the slot's channels into the ChannelPlanes (alpha, red, green, blue).
void splitPlanes(const ImageSlot& slot);
// Packs the ChannelPlanes back into the slot's pixels.
void mergePlanes(ImageSlot& slot);
// ByteMap[i] = (blue + green + red) / 3 of the slot's pixel i (alpha ignored).
void greyMap(const ImageSlot& slot);
// Each pixel = opaque colour scaled by ByteMap[i]: channel = (c × v) >> 8.
void colourise(ImageSlot& slot, ColourTriple colour);

}  // namespace zemb
