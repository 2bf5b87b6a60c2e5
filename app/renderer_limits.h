// What the renderer must offer for the picture options asked for: samples per
// pixel for --msaa, picture sizes for --render-size and a capture's --size
// with --supersample.
#pragma once

#include <string>

#include "app/options.h"

namespace zemb {

// The largest picture side the device draws (its back buffer limit).
constexpr int kMaxPictureSide = 8192;

// "" when the renderer can do what the options ask, else a one-line reason.
// Asks the renderer only when --msaa is given.
std::string checkRendererOffers(const Options& options);

}  // namespace zemb
