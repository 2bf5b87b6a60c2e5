/*
 * Default ShellPlatform members: the adapter object comes from Direct3DCreate8, and pause sleeps
 * the calling thread.
 */
#include "app/shell/shell_platform.h"

#include <chrono>
#include <thread>

#include "platform/d3d/video.h"

namespace zemb {

IDirect3D8* ShellPlatform::createDirect3D(UINT sdkVersion) { return Direct3DCreate8(sdkVersion); }

void ShellPlatform::pause(unsigned milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace zemb
