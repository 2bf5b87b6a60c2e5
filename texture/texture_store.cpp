/*
 * Keeps one heap-allocated TextureStore for the process, made on first use, and gives
 * range-checked access to its handles and images.
 */
#include "texture/texture_store.h"

#include <cstring>
#include <memory>

namespace zemb {

namespace {
TextureStore* store() {
    // Function-local static: created on the first call and deleted at exit.
    static std::unique_ptr<TextureStore> instance(new TextureStore());
    return instance.get();
}
}  // namespace

TextureStore& textureStore() { return *store(); }

void resetTextureStore() {
    TextureStore& s = textureStore();
    std::memset(s.images, 0, sizeof s.images);
    // Handles are only forgotten here; releaseTextureStore releases them first.
    for (auto& handle : s.handles) handle = nullptr;
}

void releaseTextureStore() {
    for (IDirect3DTexture8* handle : textureStore().handles)
        if (handle) handle->Release();
    resetTextureStore();
}

IDirect3DTexture8* textureHandle(int k) {
    if (k < 0 || k >= kTextureCount) return nullptr;
    return textureStore().handles[k];
}

const std::uint8_t* storeImage(int k) {
    // The index is always in 0..9: k = -13 gives -13 % 10 = -3, negated to 3; k = 27 gives 7.
    const int index = (k < 0 ? -(k % kTextureCount) : k % kTextureCount);
    return textureStore().images[index].bytes();
}

}  // namespace zemb
