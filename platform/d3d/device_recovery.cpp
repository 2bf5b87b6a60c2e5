/*
 * Runs one recovery step per frame: a lost device waits, and a device that needs a reset releases
 * its default pool once, then resets and restores it.
 */
#include "platform/d3d/device_recovery.h"

namespace zemb {

bool LostDeviceRecovery::readyToDraw(Steps& steps) {
    const HRESULT level = steps.TestCooperativeLevel();
    if (level == D3DERR_DEVICELOST) {
        steps.wait();
        return false;
    }
    if (level != D3DERR_DEVICENOTRESET) return SUCCEEDED(level);
    // Reset needs every default-pool resource released first, once.
    if (!released_) {
        steps.releaseDefaultPool();
        // The flag keeps a failed reset's retry from releasing the pool a second time; it clears
        // only after a restore.
        released_ = true;
    }
    if (FAILED(steps.reset())) {
        steps.wait();
        return false;
    }
    steps.restore();
    released_ = false;
    ++resets_;
    return true;
}

}  // namespace zemb
