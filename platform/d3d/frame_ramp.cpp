#include "platform/d3d/frame_ramp.h"

#include <atomic>

namespace zemb {

namespace {

std::atomic<RampPlace> gRampPlace{RampPlace::Device};

std::uint8_t level(WORD entry) { return std::uint8_t((std::uint32_t(entry) * 255u + 32767u) / 65535u); }

}  // namespace

void setRampPlace(RampPlace place) { gRampPlace.store(place); }
RampPlace rampPlace() { return gRampPlace.load(); }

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

}  // namespace zemb
