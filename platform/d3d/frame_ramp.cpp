/*
 * Applies the gamma ramp and the top layer to frames in memory. rampTables turns the 16-bit ramp
 * into 8-bit lookup tables, which applyRampToBgrx or copyBgrxToRgba index per channel; the blend
 * functions then lay the layer over the ramped pixels. RampRouting chooses, at each update,
 * whether the display or the frame holds the ramp, and skips handing the display a ramp it already
 * holds. The chosen ramp place is a process-wide atomic.
 */
#include "platform/d3d/frame_ramp.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace zemb {

namespace {

std::uint8_t over(std::uint8_t top, std::uint8_t below, std::uint32_t alpha) {
    // Rounds to nearest: top 255 over below 0 at alpha 128 gives (32640 + 127) / 255 = 128.
    return std::uint8_t((top * alpha + below * (255u - alpha) + 127u) / 255u);
}

// Blends the layer over pixels whose red, green and blue sit at byte offsets r, g, b.
void blendOver(std::uint8_t* pixels, int pitch, int width, int height, const TopLayer& layer, int r, int g, int b) {
    if (layer.empty() || !pixels) return;
    // Clips to the overlap of frame and layer; the layer's row step stays layer.width * 4 even
    // when fewer pixels are drawn.
    const int w = std::min(width, layer.width), h = std::min(height, layer.height);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* p = pixels + std::ptrdiff_t(y) * pitch;
        const std::uint8_t* l = layer.bgra.data() + std::size_t(y) * std::size_t(layer.width) * 4;
        for (int x = 0; x < w; ++x, p += 4, l += 4) {
            const std::uint32_t a = l[3];
            // Fully transparent layer pixels leave the frame untouched.
            if (a == 0) continue;
            p[b] = over(l[0], p[b], a);
            p[g] = over(l[1], p[g], a);
            p[r] = over(l[2], p[r], a);
        }
    }
}

std::atomic<RampPlace> gRampPlace{RampPlace::Device};

// Nearest 8-bit level of a 16-bit entry: 65535 gives 255, and 32768 gives (8355840 + 32767) /
// 65535 = 128.
std::uint8_t level(WORD entry) { return std::uint8_t((std::uint32_t(entry) * 255u + 32767u) / 65535u); }

}  // namespace

void setRampPlace(RampPlace place) { gRampPlace.store(place); }
RampPlace rampPlace() { return gRampPlace.load(); }

std::optional<D3DGAMMARAMP> RampRouting::update(const D3DGAMMARAMP& ramp, bool layerShown) {
    if (!displayTakesRamp_) return std::nullopt;
    onFrame_ = layerShown && frameCanCarryRamp_;
    D3DGAMMARAMP wanted = ramp;
    if (onFrame_)
        for (int i = 0; i < 256; ++i) wanted.red[i] = wanted.green[i] = wanted.blue[i] = WORD(i * 257);
    // Returns nothing when the display already holds this exact ramp; after forget() the next call
    // always returns one.
    if (held_ && std::memcmp(&*held_, &wanted, sizeof wanted) == 0) return std::nullopt;
    held_ = wanted;
    return wanted;
}

RampTables rampTables(const D3DGAMMARAMP& ramp) {
    RampTables tables;
    for (int i = 0; i < 256; ++i) {
        tables.red[i] = level(ramp.red[i]);
        tables.green[i] = level(ramp.green[i]);
        tables.blue[i] = level(ramp.blue[i]);
    }
    return tables;
}

void applyRampToBgrx(std::uint8_t* pixels, int pitch, int width, int height, const RampTables& tables) {
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = pixels + std::ptrdiff_t(y) * pitch;
        for (int x = 0; x < width; ++x, p += 4) {
            p[0] = tables.blue[p[0]];
            p[1] = tables.green[p[1]];
            p[2] = tables.red[p[2]];
        }
    }
}

void copyBgrxToRgba(const std::uint8_t* pixels, int pitch, int width, int height, const RampTables* tables,
                    std::uint8_t* rgba) {
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* p = pixels + std::ptrdiff_t(y) * pitch;
        for (int x = 0; x < width; ++x, p += 4, rgba += 4) {
            rgba[0] = tables ? tables->red[p[2]] : p[2];
            rgba[1] = tables ? tables->green[p[1]] : p[1];
            rgba[2] = tables ? tables->blue[p[0]] : p[0];
            rgba[3] = 255;
        }
    }
}

void blendTopLayerBgrx(std::uint8_t* pixels, int pitch, int width, int height, const TopLayer& layer) {
    blendOver(pixels, pitch, width, height, layer, 2, 1, 0);
}

void blendTopLayer(FrameImage& frame, const TopLayer& layer) {
    // A frame whose buffer is shorter than width x height x 4 is left alone, since a reader may
    // have swapped in a buffer of another size.
    if (frame.rgba.size() < std::size_t(frame.width) * std::size_t(frame.height) * 4) return;
    blendOver(frame.rgba.data(), frame.width * 4, frame.width, frame.height, layer, 0, 1, 2);
}

}  // namespace zemb
