// The command line of zemb. Every option is an addition: without any, the demo
// behaves as it always has (set-up dialog, full screen, sound).
#pragma once

#include <optional>
#include <string>

#include "app/shell/display_settings.h"

namespace zemb {

// --capture OUT [--fps N] [--seconds S] [--start-part P] [--force]
struct CaptureOptions {
    std::string out;      // a directory, or a file ending in .mp4
    int fps = 60;         // frames per second of virtual time
    double seconds = 0;   // 0: until the end of the second run-through
    int startPart = 1;    // 1..6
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
    std::optional<CaptureOptions> capture;
};

// The parsed options, or a one-line error (then: usage on stderr, exit 2).
struct ParsedOptions {
    Options options;
    std::string error;
};
ParsedOptions parseOptions(int argc, const char* const* argv);

// "WxH" or "WxH:bpp" with bpp 32, 16 or 15; nothing when malformed.
std::optional<ModeOption> parseMode(const std::string& text);

// The --help text.
std::string usageText();

}  // namespace zemb
