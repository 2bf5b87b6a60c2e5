// Offline rendering: the demo on the virtual clock, each frame 1000/N ms after
// the last, to PNG frames and music.wav in a directory or to an .mp4 made by
// the ffmpeg program. The audio output's play position follows the same clock.
#pragma once

#include <optional>

#include "app/run/capture_timing.h"
#include "app/run/options.h"

namespace zemb {

struct ContentFiles;

struct CaptureRequest {
    CaptureOptions capture;
    std::optional<ModeOption> mode;  // shapes the projection's aspect (default 640 x 480) unless --size is given
    GeometryDetail detail = GeometryDetail::FromAdapter;  // FromAdapter means high here
    int msaa = 0;                    // samples per pixel; 0 or 1: none
    const ContentFiles* content = nullptr;  // content read at run time; null: the embedded content
    double startTime = 0;                   // seconds into the first part
};

// The size of the frames a capture writes: --size, else the 640 x 480 back buffer.
struct CaptureFrameSize {
    int width = 0;
    int height = 0;
};
CaptureFrameSize captureFrameSize(const CaptureOptions& options);
// The display mode a capture renders as: --size's, else --mode's (640 x 480 by default).
ModeOption captureMode(const CaptureRequest& request);

// Runs the capture; returns the exit code (0 when done, 1 on failure).
int runCapture(const CaptureRequest& request);

}  // namespace zemb
