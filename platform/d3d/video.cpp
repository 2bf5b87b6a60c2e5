/*
 * Maps Direct3D 8 display formats to bit depths and lists the modes of a display that is not a
 * monitor.
 */
#include "platform/d3d/video.h"

#include <utility>

namespace zemb {

int formatBitsPerPixel(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_X8R8G8B8:
        case D3DFMT_A8R8G8B8: return 32;
        case D3DFMT_R8G8B8: return 24;
        case D3DFMT_R5G6B5:
        case D3DFMT_A1R5G5B5: return 16;
        // The unused top bit is not counted, so 15, while A1R5G5B5 counts its alpha bit as 16.
        case D3DFMT_X1R5G5B5: return 15;
        default: return 0;
    }
}

std::vector<D3DDISPLAYMODE> standardDisplayModes() {
    std::vector<D3DDISPLAYMODE> modes;
    // The sizes are listed by width, then height, so the result is already sorted.
    for (auto [w, h] : {std::pair{640u, 480u}, {800u, 600u}, {1024u, 768u}, {1280u, 720u}, {1280u, 1024u},
                        {1920u, 1080u}})
        modes.push_back({w, h, 60, D3DFMT_X8R8G8B8});
    return modes;
}

}  // namespace zemb
