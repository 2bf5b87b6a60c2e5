// Getting a lost device back (the user switched away from full screen): wait
// while it is lost, then let go of what lives in the default pool, reset it
// and make all of that again, so that the picture comes back with the music
// still playing. Backend-neutral: the device backend gives the four steps.
#pragma once

#include "platform/d3d/d3d8_types.h"

namespace zemb {

class LostDeviceRecovery {
public:
    // What a backend does for the recovery.
    class Steps {
    public:
        // D3D_OK, D3DERR_DEVICELOST (wait) or D3DERR_DEVICENOTRESET (reset now).
        virtual HRESULT TestCooperativeLevel() = 0;
        // Releases the resources of the default pool (kept in memory to make them again).
        virtual void releaseDefaultPool() = 0;
        // Resets the device with its presentation parameters.
        virtual HRESULT reset() = 0;
        // Makes the default pool's resources again and sets every state anew.
        virtual void restore() = 0;
        // Pauses the drawing thread while the device is lost.
        virtual void wait() = 0;

    protected:
        ~Steps() = default;
    };

    // Called before each frame: true when the device draws; false while it is
    // lost or its reset failed (the next call tries again).
    bool readyToDraw(Steps& steps);
    // Resets that succeeded so far.
    int resets() const { return resets_; }

private:
    bool released_ = false;
    int resets_ = 0;
};

}  // namespace zemb
