#include "platform/d3d/video.h"

namespace zemb {

int formatBitsPerPixel(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_X8R8G8B8:
        case D3DFMT_A8R8G8B8: return 32;
        case D3DFMT_R8G8B8: return 24;
        case D3DFMT_R5G6B5:
        case D3DFMT_A1R5G5B5: return 16;
        case D3DFMT_X1R5G5B5: return 15;
        default: return 0;
    }
}

}  // namespace zemb
