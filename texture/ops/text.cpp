// TextOp: a line of text drawn with the platform's font rasteriser; the whole
// slot is replaced (transparent black except the glyphs, alpha 0 throughout).
#include <algorithm>
#include <cstring>
#include <vector>

#include "ops/operator_classes.h"
#include "platform/font/text_rasteriser.h"
#include "texture/ops/op_support.h"

namespace zemb {

namespace {

constexpr int kMaxTextLength = 255;  // longer texts are cut

// The characters of the text blob (16-bit length, then bytes), at most 255.
// The text is handed on as a zero-terminated string, so a zero byte ends it.
std::string blobText(const Operator& op, int i) {
    const int size = op.paramSizes[i];
    if (size < 2) return {};
    const std::uint8_t* blob = op.paramBytes(i);
    const int length = std::min({blob[0] | blob[1] << 8, size - 2, kMaxTextLength});
    std::string text(reinterpret_cast<const char*>(blob + 2), static_cast<std::size_t>(length));
    return text.substr(0, text.find('\0'));
}

// Colour scaled by coverage: the glyph colour blended toward the black
// background at antialiased edges.
std::uint32_t textPixel(ColourTriple colour, std::uint32_t coverage) {
    auto scale = [coverage](std::uint32_t c) { return (c * coverage + 127) / 255; };
    return packPixel(0, scale(colour.red), scale(colour.green), scale(colour.blue));
}

}  // namespace

void TextOp::execute(float) {
    ImageSlot* destination = slotParam(*this, 0);
    if (!destination) return;
    std::vector<std::uint8_t> coverage(kPixelCount, 0);
    TextRun run;
    run.text = blobText(*this, 1);
    run.x = paramByte(2);
    run.y = paramByte(3);
    run.cellHeight = paramByte(4);
    rasteriseText(run, coverage.data(), kImageSize, kImageSize);
    const ColourTriple colour = colourParam(*this, 5);
    for (int i = 0; i < kPixelCount; ++i) destination->pixels[i] = textPixel(colour, coverage[i]);
}

}  // namespace zemb
