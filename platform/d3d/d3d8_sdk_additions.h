// The documented Direct3D 8 names the engine uses that mingw-w64's d3d8.h
// lacks, as macros like the SDK's own: included after it on Windows.
#pragma once

// SetGammaRamp flags.
#ifndef D3DSGR_NO_CALIBRATION
#define D3DSGR_NO_CALIBRATION 0x00000000L
#endif
#ifndef D3DSGR_CALIBRATE
#define D3DSGR_CALIBRATE 0x00000001L
#endif
