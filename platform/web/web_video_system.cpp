// The video system in the browser: one page with one canvas; no SDL. The
// "display" is the canvas, its modes the usual 32-bit ones (video.h).
#include "platform/d3d/video.h"

namespace zemb {

void setVideoBackend(VideoBackend) {}
bool videoIsHeadless() { return false; }
std::string videoUnavailableReason() { return {}; }

std::vector<D3DDISPLAYMODE> adapterDisplayModes() { return standardDisplayModes(); }

D3DDISPLAYMODE adapterDesktopMode() { return {640, 480, 60, D3DFMT_X8R8G8B8}; }

}  // namespace zemb
