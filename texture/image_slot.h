// Image slots: the bank of 30 scratch images of 256 × 256 pixels that the
// texture operators read and write. A pixel is the little-endian word
// alpha << 24 | red << 16 | green << 8 | blue: in memory blue, green, red, alpha.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace zemb {

static_assert(std::endian::native == std::endian::little,
              "pixels are 32-bit words whose bytes are blue, green, red, alpha in memory");

constexpr int kImageSize = 256;                              // width and height of every image
constexpr int kPixelCount = kImageSize * kImageSize;         // 65,536
constexpr std::size_t kImageBytes = kPixelCount * 4;         // 262,144
constexpr int kSlotCount = 30;                               // slots 0..29

// Channel byte offsets inside a pixel.
constexpr int kBlue = 0, kGreen = 1, kRed = 2, kAlpha = 3;

// One 256 × 256 image, rows from the top; pixel (x, y) at index y × 256 + x.
struct alignas(64) ImageSlot {
    std::uint32_t pixels[kPixelCount];

    std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(pixels); }
    const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(pixels); }
};

// Slot `index` (0..29) of the process-wide bank.
ImageSlot& imageSlot(int index);
// Whether `index` names a slot (below 30).
constexpr bool isSlotIndex(int index) { return index >= 0 && index < kSlotCount; }
// Sets every byte of all 30 slots to 0 (transparent black).
void clearImageSlots();

// Index of pixel (x, y) with both coordinates wrapped to 0..255.
constexpr int pixelIndex(int x, int y) { return ((y & 255) << 8) | (x & 255); }
// Packs four channel bytes into a pixel word.
constexpr std::uint32_t packPixel(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

}  // namespace zemb
