// What the picture options ask of the device and the renderer: the back
// buffer for --render-size and --msaa, and whether the renderer offers the
// samples per pixel and picture sizes asked for.
#pragma once

#include <string>

#include "app/run/options.h"
#include "app/shell/device_setup.h"

namespace zemb {

// The largest picture side the device draws (its back buffer limit).
constexpr int kMaxPictureSide = 8192;

// The back buffer that --render-size and --msaa ask for; without them the default.
BackBufferRequest backBufferRequest(const Options& options);

// "" when the renderer can do what the options ask, else a one-line reason.
// Asks the renderer only when --msaa is given.
std::string checkRendererOffers(const Options& options);

}  // namespace zemb
