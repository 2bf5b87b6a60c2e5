/*
 * Turns a list of overlay lines into one BGRA top layer for the render device, and hands it over
 * only when the lines differ from those last shown. paintLines draws the text into a one-byte
 * coverage mask. It then turns the mask into colour, plus a dark band behind each line. draw keeps
 * a copy of the shown lines so that unchanged text is not rasterised again.
 */
#include "app/preview/preview_overlay.h"

#include <algorithm>

#include "platform/font/text_rasteriser.h"

namespace zemb {

namespace {

// With a 128-pixel layer and 20-pixel lines, integer division gives 6: any lines past the sixth
// are dropped.
constexpr int kMaxLines = kOverlayHeight / kOverlayLineHeight;

// White text (red for an alert) on a dark half-transparent band behind each
// line; blue, green, red, alpha. The layer is as tall as its lines.
TopLayer paintLines(const std::vector<OverlayLine>& lines) {
    TopLayer layer;
    const int count = std::min<int>(static_cast<int>(lines.size()), kMaxLines);
    if (count == 0) return layer;
    layer.width = kOverlayWidth;
    layer.height = count * kOverlayLineHeight;
    layer.bgra.assign(static_cast<std::size_t>(layer.width) * layer.height * 4, 0);
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(layer.width) * layer.height, 0);
    for (int i = 0; i < count; ++i)
        rasteriseText({lines[i].text, 6, i * kOverlayLineHeight + 2, kOverlayLineHeight - 4}, coverage.data(),
                      layer.width, layer.height);
    for (int y = 0; y < layer.height; ++y) {
        const int line = y / kOverlayLineHeight;
        // The text starts at x = 6, so adding 12 leaves a 6-pixel margin on each side; the result
        // is capped at the layer width.
        const int bandWidth = std::min(kOverlayWidth, textWidth(lines[line].text, kOverlayLineHeight - 4) + 12);
        const bool alert = lines[line].alert;
        std::uint8_t* row = layer.bgra.data() + static_cast<std::size_t>(y) * layer.width * 4;
        for (int x = 0; x < layer.width; ++x) {
            const std::uint8_t c = coverage[static_cast<std::size_t>(y) * layer.width + x];
            const std::uint8_t back = x < bandWidth ? 170 : 0;
            // For an alert, blue and green take a third of the coverage while red keeps all of it,
            // so the text reads red.
            row[x * 4 + 0] = alert ? static_cast<std::uint8_t>(c / 3) : c;
            row[x * 4 + 1] = alert ? static_cast<std::uint8_t>(c / 3) : c;
            row[x * 4 + 2] = c;
            // Alpha is 170 over the band and rises to full where the text fully covers a pixel.
            row[x * 4 + 3] = std::max(c, back);
        }
    }
    return layer;
}

bool sameLines(const std::vector<OverlayLine>& a, const std::vector<OverlayLine>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.text == y.text && x.alert == y.alert;
           });
}

}  // namespace

void PreviewOverlay::draw(RenderDevice& device, const std::vector<OverlayLine>& lines) {
    // The first call always hands a layer over, even for no lines (an empty layer); later calls
    // are skipped while text and alert flags are unchanged.
    if (handedOver_ && sameLines(lines, shown_)) return;
    device.setTopLayer(paintLines(lines));
    shown_ = lines;
    handedOver_ = true;
}

}  // namespace zemb
