// TextureStore: the ten kept images and their device textures, addressed by
// texture number 0..9. Filled once by buildTextures, then only read.
#pragma once

#include <cstdint>

#include "platform/d3d/render_device.h"
#include "texture/image_slot.h"

namespace zemb {

constexpr int kTextureCount = 10;  // kept images / device textures

struct TextureStore {
    ImageSlot images[kTextureCount];                      // kept image k, in keep-list order
    IDirect3DTexture8* handles[kTextureCount] = {};       // handle k is the upload of image k
};

// The process-wide store.
TextureStore& textureStore();
// Zeroes every image and forgets the handles (tests and tools; releases nothing).
void resetTextureStore();
// Releases every device texture of the store, then resets it (tests and tools).
void releaseTextureStore();

// Device texture k (0..9); null for any other number or before the upload.
IDirect3DTexture8* textureHandle(int k);
// Pixels (blue, green, red, alpha; 262,144 bytes) of image k mod 10, k >= 0.
// A negative k is taken as its distance from 0 mod 10, so it never reads
// outside the store.
const std::uint8_t* storeImage(int k);

// Creates a width × height texture with one level in the managed pool on the
// process-wide RenderDevice, in D3DFMT_A1R5G5B5 when `sixteenBit`, else
// D3DFMT_A8R8G8B8, and fills it from `pixels` (width × height × 4 bytes).
IDirect3DTexture8* uploadImage(const std::uint8_t* pixels, int width, int height, bool sixteenBit);
// Converts `count` 32-bit pixels to 16-bit words: top bit of alpha, top five
// bits of red, green and blue, truncated.
void toA1R5G5B5(std::uint16_t* destination, const std::uint8_t* source, int count);
// Whether a display mode of `bitsPerPixel` takes 16-bit textures (below 24).
constexpr bool usesSixteenBitTextures(int bitsPerPixel) { return bitsPerPixel < 24; }

}  // namespace zemb
