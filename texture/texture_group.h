// Texture groups and the texture build: each group's operators run once into
// freshly cleared slots, its keep list copies chosen slots into the store, and
// after all groups the ten kept images become device textures.
#pragma once

#include <cstdint>
#include <memory>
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

class Operator;

// runGroupOperators a piece at a time, for a caller that must keep answering
// between pieces (the browser page's one thread): a piece is one operator, or
// up to kBlurPassesPerPiece box passes of a blur. The slots end up as
// runGroupOperators leaves them: a blur of n passes is the same as a blur of
// k passes followed by one of n - k passes over its own result.
class GroupRun {
public:
    static constexpr int kBlurPassesPerPiece = 8;

    // Clears all 30 slots; nothing runs yet. The group's bytes must outlive the run.
    explicit GroupRun(const TextureGroup& group);
    ~GroupRun();
    GroupRun(const GroupRun&) = delete;
    GroupRun& operator=(const GroupRun&) = delete;

    // Runs the next piece; true once every operator has run or a fault stopped the run.
    bool step();
    bool done() const { return done_; }
    // The fault that stopped the run, as runGroupOperators returns it; "" when none.
    const std::string& error() const { return error_; }

private:
    void readNext();

    TextureGroup group_;
    const std::uint8_t* pos_ = nullptr;
    int left_ = 0;                    // records not yet read
    std::unique_ptr<Operator> blur_;  // a blur with passes still to run
    int blurPassesLeft_ = 0;
    bool done_ = false;
    std::string error_;
};

// Copies the slots named by the keep list into the store from image
// `storeIndex` on and returns the index after the last one. Entries past the
// tenth image are dropped; a slot index of 30 or more stores a black image.
// `images`: ten images to fill instead of the store's (a build that must not
// touch the store until it is complete); null: the store's.
struct ImageSlot;
int keepGroupImages(const TextureGroup& group, int storeIndex, ImageSlot* images = nullptr);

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
