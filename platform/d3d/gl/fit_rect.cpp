#include "platform/d3d/gl/fit_rect.h"

#include <cstdint>

namespace zemb {

FitRect fitRect(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
    if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0) return {};
    // Compare the aspects in integers: target wider than source means bars left and right.
    FitRect r;
    if (std::int64_t(targetWidth) * sourceHeight > std::int64_t(targetHeight) * sourceWidth) {
        r.height = targetHeight;
        r.width = int(std::int64_t(targetHeight) * sourceWidth / sourceHeight);
    } else {
        r.width = targetWidth;
        r.height = int(std::int64_t(targetWidth) * sourceHeight / sourceWidth);
    }
    r.x = (targetWidth - r.width) / 2;
    r.y = (targetHeight - r.height) / 2;
    return r;
}

}  // namespace zemb
