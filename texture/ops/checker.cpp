// CheckerOp: checkerboards and diamond patterns with optional edges.
#include <algorithm>

#include "ops/operator_classes.h"
#include "texture/ops/op_support.h"
#include "texture/scratch_buffers.h"

namespace zemb {

namespace {

// Pattern value of pixel (x, y) for patterns 0, 2, 4 and 6 (bits 1..7 of
// parameter 1). cw and ch are the cell width and height.
std::uint8_t patternLevel(int pattern, int x, int y, int cw, int ch) {
    switch (pattern) {
    case 0: {  // squares
        const int e = ((x / cw) ^ (y / ch)) & 1;
        return e ? 255 : 0;
    }
    case 2: {  // square edges; the shifted term divides both by ch
        const int e = ((x / cw) ^ (y / ch)) & 1;
        const int shifted = (((x + 1) / ch) ^ ((y + 1) / ch)) & 1;
        return e == shifted ? 0 : 255;
    }
    case 4: {  // diamonds
        const int f = (((x - y + 256) / cw) ^ ((x + y) / ch)) & 1;
        return f ? 255 : 0;
    }
    default: {  // 6: diamond edges
        const int f = (((x - y + 256) / cw) ^ ((x + y) / ch)) & 1;
        const int shifted = (((x - y + 257) / cw) ^ ((x + y + 1) / ch)) & 1;
        return f == shifted ? 0 : 255;
    }
    }
}

}  // namespace

void CheckerOp::execute(float) {
    ImageSlot* destination = slotParam(*this, 0);
    if (!destination) return;
    // 0 columns or rows would divide by zero; they count as 1 (one cell).
    const int columns = std::max<int>(paramByte(2), 1), rows = std::max<int>(paramByte(3), 1);
    const int cw = 256 / columns, ch = 256 / rows;
    const int pattern = paramByte(1) & 0xFE;
    std::uint8_t* map = byteMap().values;
    // Any other pattern value writes nothing: the ByteMap keeps what the
    // previous operator left there.
    if (pattern == 0 || pattern == 2 || pattern == 4 || pattern == 6) {
        for (int y = 0; y < kImageSize; ++y)
            for (int x = 0; x < kImageSize; ++x) map[pixelIndex(x, y)] = patternLevel(pattern, x, y, cw, ch);
    }
    if ((paramByte(1) & 1) == 0)
        for (int i = 0; i < kPixelCount; ++i) map[i] = static_cast<std::uint8_t>(255 - map[i]);
    colourise(*destination, colourParam(*this, 4));
}

}  // namespace zemb
