/*
 * Runs each group's operator stream into the 30 image slots, either in one call or piece by piece
 * through GroupRun. It then copies the kept slots into the store and uploads it. buildTextures
 * passes a running store index to keepGroupImages, so a later group's images follow the earlier
 * ones. GroupRun keeps its read position and any held-back blur between calls, and the group is
 * complete only once step returns true.
 */
#include "texture/texture_group.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "ops/factory.h"
#include "ops/operator_classes.h"
#include "texture/image_slot.h"
#include "texture/texture_store.h"

namespace zemb {

namespace {
// Highest accepted type id, the last of types 0..14 that registerTextureOperators enters.
constexpr std::uint8_t kLastTextureType = 14;
}  // namespace

std::string runGroupOperators(const TextureGroup& group) {
    clearImageSlots();
    if (group.stream.empty()) return "empty operator stream";
    const std::uint8_t* base = group.stream.data();
    const std::uint8_t* end = base + group.stream.size();
    // The count byte allows at most 255 records; once pos reaches end the type check is skipped
    // and readOperator's result decides.
    const int count = base[0];
    const std::uint8_t* pos = base + 1;
    for (int n = 0; n < count; ++n) {
        // Rejecting the type id before readOperator means no such operator is created; offsets
        // count from the count byte at offset 0.
        if (pos < end && *pos > kLastTextureType)
            return "offset " + std::to_string(pos - base) + ": type id " + std::to_string(*pos) +
                   " is not a texture operator";
        ReadResult read = readOperator(pos, end, base);
        if (!read.op) return read.error;
        // The operator is deleted once it has run, or if execute throws.
        std::unique_ptr<Operator> op(read.op);
        op->execute(0.0f);
        pos = read.next;
    }
    return {};
}

GroupRun::GroupRun(const TextureGroup& group) : group_(group) {
    clearImageSlots();
    if (group_.stream.empty()) {
        error_ = "empty operator stream";
        done_ = true;
        return;
    }
    // Same count byte as runGroupOperators; a count of 0 ends the run at once with no error.
    left_ = group_.stream[0];
    pos_ = group_.stream.data() + 1;
    done_ = left_ == 0;
}

GroupRun::~GroupRun() = default;

void GroupRun::readNext() {
    const std::uint8_t* base = group_.stream.data();
    const std::uint8_t* end = base + group_.stream.size();
    // Counted down before the checks, so a failing record also uses up one.
    --left_;
    if (pos_ < end && *pos_ > kLastTextureType) {
        error_ = "offset " + std::to_string(pos_ - base) + ": type id " + std::to_string(*pos_) +
                 " is not a texture operator";
        done_ = true;
        return;
    }
    // Tested before readOperator advances, while pos_ still points at the type byte.
    const bool blur = pos_ < end && *pos_ == BlurOp::kType;
    ReadResult read = readOperator(pos_, end, base);
    if (!read.op) {
        error_ = read.error;
        done_ = true;
        return;
    }
    std::unique_ptr<Operator> op(read.op);
    pos_ = read.next;
    // A blur whose slots do not both exist does nothing: it runs whole, like any other.
    if (blur && op->paramByte(2) > kBlurPassesPerPiece && isSlotIndex(op->paramByte(0)) &&
        isSlotIndex(op->paramByte(1))) {
        // Only blurs of more than kBlurPassesPerPiece passes are held back; e.g. 20 passes run as
        // 8, 8 and 4 over three steps, while 8 or fewer run whole below.
        blurPassesLeft_ = op->paramByte(2);
        blur_ = std::move(op);
        return;
    }
    op->execute(0.0f);
}

bool GroupRun::step() {
    if (done_) return true;
    if (blur_) {
        // The next passes: the first piece reads the blur's source, the later ones its own result.
        const std::uint8_t count = static_cast<std::uint8_t>(std::min(blurPassesLeft_, kBlurPassesPerPiece));
        // Limits this execute to at most 8 passes; e.g. with 20 left it runs 8.
        blur_->setParam(2, &count, 1);
        blur_->execute(0.0f);
        blurPassesLeft_ -= count;
        const std::uint8_t destination = blur_->paramByte(0);
        // Pointing the source at the destination makes the next piece blur the result so far,
        // matching one long blur.
        blur_->setParam(1, &destination, 1);
        // The blur is deleted once its passes are spent, and the next step reads a new record.
        if (blurPassesLeft_ <= 0) blur_.reset();
    } else {
        readNext();
        // The step that reads a long blur also runs its first passes.
        if (blur_) return step();
    }
    // The run ends when no blur is pending and no records are left; an earlier fault keeps done_
    // true.
    done_ = done_ || (!blur_ && left_ <= 0);
    return done_;
}

int keepGroupImages(const TextureGroup& group, int storeIndex, ImageSlot* images) {
    if (group.keepList.empty()) return storeIndex;
    // The count is capped at the bytes present after the count byte, so a short list keeps fewer
    // images.
    const std::size_t count = std::min<std::size_t>(group.keepList[0], group.keepList.size() - 1);
    if (!images) images = textureStore().images;
    // Stops at the tenth store image, so the returned index never exceeds kTextureCount.
    for (std::size_t j = 0; j < count && storeIndex < kTextureCount; ++j, ++storeIndex) {
        const int slot = group.keepList[1 + j];
        ImageSlot& image = images[storeIndex];
        if (isSlotIndex(slot))
            std::memcpy(image.pixels, imageSlot(slot).pixels, kImageBytes);
        else
            std::memset(image.pixels, 0, kImageBytes);
    }
    // E.g. starting at 3 with four kept slots returns 7, where the next group continues.
    return storeIndex;
}

std::string buildTextures(std::span<const TextureGroup> groups, int bitsPerPixel) {
    std::string firstError;
    int stored = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::string error = runGroupOperators(groups[g]);
        // Later groups still run and keep images after a fault; only the first error is returned,
        // prefixed with its group number.
        if (!error.empty() && firstError.empty()) firstError = "group " + std::to_string(g) + ": " + error;
        stored = keepGroupImages(groups[g], stored);
    }
    // All ten images are uploaded; any not kept hold what the store held before.
    uploadTextureStore(bitsPerPixel);
    return firstError;
}

void uploadTextureStore(int bitsPerPixel) {
    // Below 24 bits per pixel the 16-bit format is used.
    const bool sixteenBit = usesSixteenBitTextures(bitsPerPixel);
    TextureStore& store = textureStore();
    for (int k = 0; k < kTextureCount; ++k)
        store.handles[k] = uploadImage(store.images[k].bytes(), kImageSize, kImageSize, sixteenBit);
}

}  // namespace zemb
