// Placing a frame in a window: scaled to fit, aspect kept, centred.
#pragma once

namespace zemb {

struct FitRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The largest rectangle of the source's aspect that fits a target of
// targetWidth x targetHeight, centred in it. Empty when any size is not positive.
FitRect fitRect(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

}  // namespace zemb
