// Creating the RenderDevice: hardware, mixed, then software vertex processing,
// then 16-bit back and depth buffers; the geometry detail from the adapter's
// capabilities; and the fatal exits.
#pragma once

#include <string>

#include "app/shell/display_settings.h"
#include "app/shell/shell_platform.h"

namespace zemb {

// Back buffer size, whatever mode was chosen.
constexpr UINT kBackBufferWidth = 640;
constexpr UINT kBackBufferHeight = 480;

// The back buffer the user asked for; by default the fixed 640 x 480 without
// multisampling.
struct BackBufferRequest {
    UINT width = kBackBufferWidth;  // 0 x 0: the native size of the window's picture area
    UINT height = kBackBufferHeight;
    UINT multiSamples = 0;  // MultiSampleType: 0 none, 2 to 16 samples per pixel
};

// Creates the device for `window` and makes it the process-wide one; true on
// success. Shows the failure messages itself. `detail` overrides the geometry
// detail that the adapter's capabilities would give.
bool setupDevice(ShellPlatform& platform, HWND window, bool fullscreen,
                 GeometryDetail detail = GeometryDetail::FromAdapter, const BackBufferRequest& backBuffer = {});

// The same device without a window (capture, headless): on the adapter object
// `d3d` (made the process-wide one; null: there is none), full screen, no
// cursor and no message boxes. "" on success, else what failed.
std::string setupOffscreenDevice(IDirect3D8* d3d, GeometryDetail detail, const BackBufferRequest& backBuffer);

// The detail the last set-up chose (High or Low): what the content is built at.
GeometryDetail deviceGeometryDetail();

// The presentation parameters of the last attempt.
const D3DPRESENT_PARAMETERS& presentParameters();
// False when only the 16-bit attempt succeeded: its depth buffer has no stencil.
bool depthBufferHasStencil();

// Marks the demo thread as started: from then on fatalExit leaves the device alone.
void setDemoThreadStarted(bool started);

// Releases the device (unless the demo thread may still use it) and the
// IDirect3D8 object, then ends the process: exit code 0 for Escape and a closed
// window, 1 after a fatal renderer error.
[[noreturn]] void fatalExit(int exitCode = 0);
// "d3d error" message box, then fatalExit with exit code 1.
[[noreturn]] void fatalD3dError(ShellPlatform& platform);

}  // namespace zemb
