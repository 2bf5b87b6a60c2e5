// The video system in the browser: one page with one canvas; no SDL. The
// "display" is the canvas, its modes the usual 32-bit ones.
#include "platform/d3d/video.h"

namespace zemb {

void setVideoBackend(VideoBackend) {}
bool videoIsHeadless() { return false; }
std::string videoUnavailableReason() { return {}; }

std::vector<D3DDISPLAYMODE> adapterDisplayModes() {
    std::vector<D3DDISPLAYMODE> modes;
    for (auto [w, h] : {std::pair{640u, 480u}, {800u, 600u}, {1024u, 768u}, {1280u, 720u}, {1280u, 960u},
                        {1920u, 1080u}})
        modes.push_back({w, h, 60, D3DFMT_X8R8G8B8});
    return modes;
}

D3DDISPLAYMODE adapterDesktopMode() { return {640, 480, 60, D3DFMT_X8R8G8B8}; }

}  // namespace zemb
