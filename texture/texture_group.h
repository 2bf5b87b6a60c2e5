// Texture groups and the texture build: each group's operators run once into
// freshly cleared slots, its keep list copies chosen slots into the store, and
// after all groups the ten kept images become device textures.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zemb {

constexpr int kTextureGroupCount = 4;

// One group: an operator stream (count byte, then that many operator records)
// and its keep list (count byte, then slot bytes); an empty keep list keeps nothing.
struct TextureGroup {
    std::span<const std::uint8_t> stream;
    std::span<const std::uint8_t> keepList;
};

// Clears all 30 slots, then reads each operator record of the group, executes
// it at t = 0 and deletes it. Stops at the first record that cannot be read or
// is not a texture operator and returns its error; "" when all ran.
std::string runGroupOperators(const TextureGroup& group);

// Copies the slots named by the keep list into the store from image
// `storeIndex` on and returns the index after the last one. Entries past the
// tenth image are dropped; a slot index of 30 or more stores a black image.
int keepGroupImages(const TextureGroup& group, int storeIndex);

// Uploads the ten kept images as device textures in texture number order, as
// 16-bit textures when `bitsPerPixel` is below 24.
void uploadTextureStore(int bitsPerPixel);

// The whole pipeline: every group in order, then the upload of the ten images
// in texture number order, as 16-bit textures when the display mode's
// `bitsPerPixel` (from the display settings, passed by the caller so this
// layer does not depend on the app shell) is below 24. The operator classes
// must be registered. Returns the first group error, "" if none.
std::string buildTextures(std::span<const TextureGroup> groups, int bitsPerPixel);

}  // namespace zemb
