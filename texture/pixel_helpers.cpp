/*
 * Moves pixel data between a slot and the process-wide scratch buffers. splitPlanes and
 * mergePlanes carry the four channels through the ChannelPlanes. greyMap writes grey levels into
 * the ByteMap, and colourise turns whatever the ByteMap holds into colour.
 */
#include "texture/pixel_helpers.h"

#include "texture/scratch_buffers.h"

namespace zemb {

void splitPlanes(const ImageSlot& slot) {
    ChannelPlanes& planes = channelPlanes();
    for (int i = 0; i < kPixelCount; ++i) {
        const std::uint32_t p = slot.pixels[i];
        // Each cast keeps only the low byte of its shift, so no mask is needed.
        planes.alpha[i] = static_cast<std::uint8_t>(p >> 24);
        planes.red[i] = static_cast<std::uint8_t>(p >> 16);
        planes.green[i] = static_cast<std::uint8_t>(p >> 8);
        planes.blue[i] = static_cast<std::uint8_t>(p);
    }
}

void mergePlanes(ImageSlot& slot) {
    const ChannelPlanes& planes = channelPlanes();
    for (int i = 0; i < kPixelCount; ++i)
        slot.pixels[i] = packPixel(planes.alpha[i], planes.red[i], planes.green[i], planes.blue[i]);
}

void greyMap(const ImageSlot& slot) {
    std::uint8_t* grey = byteMap().values;
    for (int i = 0; i < kPixelCount; ++i) {
        const std::uint32_t p = slot.pixels[i];
        // The sum is at most 765, so dividing by 3 gives 0..255; e.g. 255, 255 and 0 give 510 / 3
        // = 170.
        const std::uint32_t sum = (p & 255) + ((p >> 8) & 255) + ((p >> 16) & 255);
        grey[i] = static_cast<std::uint8_t>(sum / 3);
    }
}

void colourise(ImageSlot& slot, ColourTriple colour) {
    // One 256-entry table per channel: the scaled value depends only on v.
    std::uint32_t table[256];
    for (std::uint32_t v = 0; v < 256; ++v)
        table[v] = packPixel(255, (colour.red * v) >> 8, (colour.green * v) >> 8, (colour.blue * v) >> 8);
    const std::uint8_t* grey = byteMap().values;
    // The ByteMap is read as it stands, so the caller must fill it first.
    for (int i = 0; i < kPixelCount; ++i) slot.pixels[i] = table[grey[i]];
}

}  // namespace zemb
