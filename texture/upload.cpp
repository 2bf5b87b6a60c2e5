/*
 * Turns 32-bit images into one-level managed device textures. It copies rows into the locked
 * surface pitch by pitch, and packs them to A1R5G5B5 on the way when 16-bit textures are wanted.
 */
#include <cstring>
#include <vector>

#include "texture/texture_store.h"

namespace zemb {

void toA1R5G5B5(std::uint16_t* destination, const std::uint8_t* source, int count) {
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* p = source + 4 * i;
        // Each field keeps its top bits; e.g. alpha 200, red 255, green 128 and blue 7 give 1, 31,
        // 16 and 0, packed as 0xFE00.
        destination[i] = static_cast<std::uint16_t>((p[kAlpha] >> 7) << 15 | (p[kRed] >> 3) << 10 |
                                                    (p[kGreen] >> 3) << 5 | (p[kBlue] >> 3));
    }
}

IDirect3DTexture8* uploadImage(const std::uint8_t* pixels, int width, int height, bool sixteenBit) {
    RenderDevice* device = renderDevice();
    // A missing device or an empty size returns null before any texture is made.
    if (!device || width <= 0 || height <= 0) return nullptr;
    IDirect3DTexture8* texture = nullptr;
    // A failed creation shows as texture staying null, which is tested below.
    device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, 0,
                          sixteenBit ? D3DFMT_A1R5G5B5 : D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
    if (!texture) return nullptr;  // a device that cannot create it: no texture, no crash

    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> copy(pixels, pixels + rowBytes * height);
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    // If the lock yields no bits, the texture is still unlocked and returned unfilled.
    if (locked.pBits) {
        auto* destination = static_cast<std::uint8_t*>(locked.pBits);
        const std::uint8_t* source = copy.data();
        for (int y = 0; y < height; ++y) {
            if (sixteenBit)
                toA1R5G5B5(reinterpret_cast<std::uint16_t*>(destination), source, width);
            else
                std::memcpy(destination, source, rowBytes);
            // The destination moves by the surface pitch, which can exceed the row width, while
            // the source moves by exactly width × 4 bytes.
            destination += locked.Pitch;
            source += rowBytes;
        }
    }
    texture->UnlockRect(0);
    return texture;
}

}  // namespace zemb
