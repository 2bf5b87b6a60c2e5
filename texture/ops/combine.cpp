// CombineOp: per-channel arithmetic of two slots (add, subtract, multiply,
// screen-like add, average, double multiply).
#include "ops/operator_classes.h"
#include "texture/ops/op_support.h"
#include "texture/scratch_buffers.h"

namespace zemb {

namespace {

// The inputs are bytes 0..255. Mode 2 gives (255 × 255) >> 8 = 254, so white times white drops one
// level; mode 5 doubles that, so 128 × 128 >> 7 = 128. Any unknown mode returns a unchanged.
std::uint8_t combineBytes(int mode, int a, int b) {
    switch (mode) {
    case 0: return clampByte(a + b);
    case 1: return clampByte(a - b);
    case 2: return clampByte((a * b) >> 8);
    case 3: return clampByte(a + ((a * b) >> 8));
    case 4: return clampByte((a + b) >> 1);
    case 5: return clampByte((a * b) >> 7);
    default: return static_cast<std::uint8_t>(a);
    }
}

// All 65,536 results of one mode and one channel into a plane.
template <int Mode>
void combinePlane(const std::uint8_t* a, const std::uint8_t* b, int channel, std::uint8_t* plane) {
    // Pixels are interleaved, so the channel byte of pixel i sits at 4 × i + channel.
    for (int i = 0; i < kPixelCount; ++i) plane[i] = combineBytes(Mode, a[4 * i + channel], b[4 * i + channel]);
}

// Each instantiation passes a constant mode to combineBytes for all 65,536 pixels of every
// channel.
template <int Mode>
void combineAll(const ImageSlot& first, const ImageSlot& second) {
    ChannelPlanes& planes = channelPlanes();
    combinePlane<Mode>(first.bytes(), second.bytes(), kAlpha, planes.alpha);
    combinePlane<Mode>(first.bytes(), second.bytes(), kRed, planes.red);
    combinePlane<Mode>(first.bytes(), second.bytes(), kGreen, planes.green);
    combinePlane<Mode>(first.bytes(), second.bytes(), kBlue, planes.blue);
}

}  // namespace

// All results are written to the channel planes before mergePlanes writes the destination, so the
// destination may be either input slot.
void CombineOp::execute(float) {
    ImageSlot* destination = slotParam(*this, 0);
    const ImageSlot* first = slotParam(*this, 1);
    const ImageSlot* second = slotParam(*this, 2);
    // If any slot parameter yields null, the destination is left untouched.
    if (!destination || !first || !second) return;
    switch (paramByte(3)) {
    case 0: combineAll<0>(*first, *second); break;
    case 1: combineAll<1>(*first, *second); break;
    case 2: combineAll<2>(*first, *second); break;
    case 3: combineAll<3>(*first, *second); break;
    case 4: combineAll<4>(*first, *second); break;
    case 5: combineAll<5>(*first, *second); break;
    default: combineAll<6>(*first, *second); break;  // any other mode copies the first slot
    }
    mergePlanes(*destination);
}

}  // namespace zemb
