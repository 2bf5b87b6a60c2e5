// The command line of zemb. Every option is an addition: without any, the demo
// behaves as it always has (set-up dialog, full screen, sound).
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "app/shell/display_settings.h"

namespace zemb {

// --render-size WxH|native
struct RenderSize {
    bool native = false;  // the pixels of the window's area that shows the picture
    int width = 640;
    int height = 480;
};

// Frame sizes a capture's --size accepts: even, from 320 x 240 to 7680 x 4320.
constexpr int kMinCaptureWidth = 320, kMinCaptureHeight = 240;
constexpr int kMaxCaptureWidth = 7680, kMaxCaptureHeight = 4320;
// The smallest mode --mode accepts: the picture needs at least 320 x 240 pixels.
constexpr int kMinModeWidth = 320, kMinModeHeight = 240;
// The largest --supersample and --msaa values.
constexpr int kMaxSupersample = 4;
constexpr int kMaxMsaa = 16;

// --capture OUT [--fps N] [--seconds S] [--start-part P] [--size WxH] [--supersample N] [--force]
struct CaptureOptions {
    std::string out;      // a directory, or a file ending in .mp4
    int fps = 60;         // frames per second of virtual time
    double seconds = 0;   // 0: until the end of the second run-through
    int startPart = 1;    // 1..6
    int width = 0;        // frame size, also the projection's mode; 0 x 0: 640 x 480
    int height = 0;
    int supersample = 1;  // rendered at this many times the size, then filtered down
    bool force = false;   // --force: a folder that holds frames of an earlier capture is cleared of them
    bool toMp4() const;   // OUT names an .mp4 file
};

struct Options {
    std::optional<ModeOption> mode;
    bool windowed = false;
    bool headless = false;
    double headlessSeconds = 0;  // --headless --seconds S: end with 0 after S seconds of frames; 0: the whole demo
    bool trace = false;
    bool help = false;
    bool version = false;
    GeometryDetail geometryDetail = GeometryDetail::FromAdapter;
    std::optional<RenderSize> renderSize;  // the back buffer's size when not 640 x 480
    int msaa = 0;                          // samples per pixel; 0 or 1: none
    std::optional<CaptureOptions> capture;
    std::string contentDir;  // --content DIR: content read from DIR ("" : the embedded content)
    bool watch = false;      // --watch: reload DIR's files when they change (needs --content)
    bool preview = false;    // --preview: the preview keys without watching
    bool frameRamp = false;  // --ramp frame: the gamma ramp on the frame even where the display has one
    int startPart = 1;       // --start-part P, 1..6 (every mode)
    double startTime = 0;    // --start-time T: seconds into the first part, 0 <= T < 12.5
    bool previewKeys() const { return watch || preview; }
};

// The parsed options, or a one-line error (then: usage on stderr, exit 2).
struct ParsedOptions {
    Options options;
    std::string error;
};
ParsedOptions parseOptions(int argc, const char* const* argv);

// "WxH" or "WxH:bpp" with bpp 32, 16 or 15; nothing when malformed.
std::optional<ModeOption> parseMode(const std::string& text);
// "native", or "WxH" with both from 1 to 8192; nothing otherwise.
std::optional<RenderSize> parseRenderSize(const std::string& text);
// A capture's "WxH": both even, within the capture limits; nothing otherwise.
std::optional<std::pair<int, int>> parseCaptureSize(const std::string& text);

// The --help text.
std::string usageText();

}  // namespace zemb
