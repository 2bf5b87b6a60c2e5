#include "texture/texture_group.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "ops/factory.h"
#include "texture/image_slot.h"
#include "texture/texture_store.h"

namespace zemb {

namespace {
constexpr std::uint8_t kLastTextureType = 14;
}  // namespace

std::string runGroupOperators(const TextureGroup& group) {
    clearImageSlots();
    if (group.stream.empty()) return "empty operator stream";
    const std::uint8_t* base = group.stream.data();
    const std::uint8_t* end = base + group.stream.size();
    const int count = base[0];
    const std::uint8_t* pos = base + 1;
    for (int n = 0; n < count; ++n) {
        if (pos < end && *pos > kLastTextureType)
            return "offset " + std::to_string(pos - base) + ": type id " + std::to_string(*pos) +
                   " is not a texture operator";
        ReadResult read = readOperator(pos, end, base);
        if (!read.op) return read.error;
        std::unique_ptr<Operator> op(read.op);
        op->execute(0.0f);
        pos = read.next;
    }
    return {};
}

int keepGroupImages(const TextureGroup& group, int storeIndex) {
    if (group.keepList.empty()) return storeIndex;
    const std::size_t count = std::min<std::size_t>(group.keepList[0], group.keepList.size() - 1);
    TextureStore& store = textureStore();
    for (std::size_t j = 0; j < count && storeIndex < kTextureCount; ++j, ++storeIndex) {
        const int slot = group.keepList[1 + j];
        ImageSlot& image = store.images[storeIndex];
        if (isSlotIndex(slot))
            std::memcpy(image.pixels, imageSlot(slot).pixels, kImageBytes);
        else
            std::memset(image.pixels, 0, kImageBytes);
    }
    return storeIndex;
}

std::string buildTextures(std::span<const TextureGroup> groups, int bitsPerPixel) {
    std::string firstError;
    int stored = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::string error = runGroupOperators(groups[g]);
        if (!error.empty() && firstError.empty()) firstError = "group " + std::to_string(g) + ": " + error;
        stored = keepGroupImages(groups[g], stored);
    }
    uploadTextureStore(bitsPerPixel);
    return firstError;
}

void uploadTextureStore(int bitsPerPixel) {
    const bool sixteenBit = usesSixteenBitTextures(bitsPerPixel);
    TextureStore& store = textureStore();
    for (int k = 0; k < kTextureCount; ++k)
        store.handles[k] = uploadImage(store.images[k].bytes(), kImageSize, kImageSize, sixteenBit);
}

}  // namespace zemb
