#include "texture/image_slot.h"

#include <cstring>
#include <memory>

namespace zemb {

namespace {
// 7.5 MB, allocated once on first use and kept for the whole run.
ImageSlot* slotBank() {
    static std::unique_ptr<ImageSlot[]> bank(new ImageSlot[kSlotCount]());
    return bank.get();
}
}  // namespace

ImageSlot& imageSlot(int index) { return slotBank()[index]; }

void clearImageSlots() { std::memset(slotBank(), 0, sizeof(ImageSlot) * kSlotCount); }

}  // namespace zemb
