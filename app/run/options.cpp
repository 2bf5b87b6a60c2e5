/*
 * Turns zemb's command line into an Options value or a one-line error. parseOptions walks the
 * arguments through ArgumentReader, which splits "--name=value" and hands out values in order.
 * Each option is checked by its own parser as it is met, and the first bad one ends the parse.
 * Capture settings gather in a local CaptureOptions that is attached only when --capture was seen,
 * so they may come before it on the line. After the loop, defaults that depend on several options
 * are filled in, and checkCombinations rejects options that cannot go together.
 */
#include "app/run/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/runtime/option_values.h"

namespace zemb {

bool CaptureOptions::toMp4() const {
    // The name needs at least one character before the suffix, and the match is case-sensitive:
    // "a.mp4" is a file, while ".mp4" and "a.MP4" are directories.
    return out.size() > 4 && out.compare(out.size() - 4, 4, ".mp4") == 0;
}

namespace {

// Seconds into a part: 0 up to (not including) its 12.5 s.
std::optional<double> parsePartTime(const std::string& text) {
    // strtod on "" consumes nothing and leaves end at the terminator, so without this check an
    // empty value would pass as 0.
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    // strtod reports overflow only through errno, so it is cleared first; any earlier error left
    // in it would otherwise reject a good value.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // Trailing text such as "3s" fails on *end, and isfinite rejects the "inf" and "nan" that
    // strtod accepts; 12.5 itself is out of range.
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < 0 || value >= 12.5) return std::nullopt;
    return value;
}

std::optional<double> parseSeconds(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // Accepts more than 0 and up to 1e6 seconds, so "0" and "-1" fail, while "1e6" passes.
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value <= 0 || value > 1e6) return std::nullopt;
    return value;
}

std::optional<GeometryDetail> parseDetail(const std::string& text) {
    // Exact, case-sensitive matches only: "High" is rejected.
    if (text == "high") return GeometryDetail::High;
    if (text == "low") return GeometryDetail::Low;
    return std::nullopt;
}

// Walks the arguments; "--name value" and "--name=value" both work.
class ArgumentReader {
public:
    // Skips argv[0]; with argc 0 or below, the range is argv + 1 to argv + 1, so it is empty.
    ArgumentReader(int argc, const char* const* argv) : args_(argv + 1, argv + (argc > 0 ? argc : 1)) {}
    bool done() const { return index_ >= args_.size(); }
    // The next option's name; an attached "=value" is kept for value().
    std::string next() {
        // Must only be called while !done(). Only arguments that start with "--" are split at
        // their first '=': "--mode=640x480:16" gives "--mode" with "640x480:16" kept, while "-h=1"
        // stays whole and is later an unknown option.
        std::string arg = args_[index_++];
        // Clears a value attached to the previous argument that value() did not take, so it cannot
        // be handed to this one.
        attached_.reset();
        const auto eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            attached_ = arg.substr(eq + 1);
            arg.resize(eq);
        }
        return arg;
    }
    bool hasAttachedValue() const { return attached_.has_value(); }
    std::optional<std::string> value() {
        // exchange empties the attached value, so a second call moves on to the next argument.
        // "--capture=" attaches an empty string, which counts as a value.
        if (attached_) return std::exchange(attached_, std::nullopt);
        if (done()) return std::nullopt;
        // The next argument is taken whatever it looks like: "--content --watch" makes "--watch"
        // the directory.
        return args_[index_++];
    }

private:
    std::vector<std::string> args_;
    std::size_t index_ = 0;
    std::optional<std::string> attached_;
};

// Returns the first rule broken, in this order, or an empty string when the options fit together.
std::string checkCombinations(const Options& o, bool captureOnlyGiven, bool secondsGiven) {
    if (captureOnlyGiven && !o.capture) return "--fps, --force, --size and --supersample need --capture";
    if (secondsGiven && !o.capture && !o.headless) return "--seconds needs --capture or --headless";
    // An explicit "--start-part 1" or "--start-time 0" with --headless passes, because they equal
    // the defaults.
    if (o.headless && (o.startPart != 1 || o.startTime > 0))
        return "--start-part and --start-time are for the interactive demo and --capture";
    if (o.watch && o.contentDir.empty()) return "--watch needs --content DIR";
    if (o.watch && (o.headless || o.capture)) return "--watch cannot be combined with --headless or --capture";
    if (o.preview && (o.headless || o.capture)) return "--preview cannot be combined with --headless or --capture";
    if (o.windowed && (o.headless || o.capture)) return "--windowed cannot be combined with --headless or --capture";
    if (o.renderSize && o.capture) return "--render-size is for playing; a capture's frame size is --size WxH";
    // Only a capture with --size (a width other than 0) can disagree with --mode: "--mode 800x600
    // --size 640x480" fails, while "--mode 800x600" alone with --capture passes.
    if (o.capture && o.capture->width && o.mode &&
        (o.mode->width != o.capture->width || o.mode->height != o.capture->height))
        return "--mode and --size disagree: --size alone sets a capture's frame size and projection";
    return {};
}

std::string badCaptureSize(const std::string& value) {
    // Builds the ranges from the capture constants, so the message follows them if they change.
    return "bad --size '" + value + "' (expected WxH, both even, from " + std::to_string(kMinCaptureWidth) + "x" +
           std::to_string(kMinCaptureHeight) + " to " + std::to_string(kMaxCaptureWidth) + "x" +
           std::to_string(kMaxCaptureHeight) + ")";
}

}  // namespace

std::optional<ModeOption> parseMode(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    // The colon is searched for only after the 'x', and the height runs up to it. For
    // "640x480:16", x is 3 and the colon is 7, so the height is the 3 characters "480".
    const auto colon = text.find(':', x);
    const std::string w = text.substr(0, x);
    const std::string h = text.substr(x + 1, colon == std::string::npos ? std::string::npos : colon - x - 1);
    ModeOption mode;
    const auto width = parseWholeNumber(w, 1, 16384);
    const auto height = parseWholeNumber(h, 1, 16384);
    if (!width || !height) return std::nullopt;
    mode.width = *width;
    mode.height = *height;
    if (colon != std::string::npos) {
        // The 15 to 32 range still lets 24 through, so the exact values are checked next.
        const auto bpp = parseWholeNumber(text.substr(colon + 1), 15, 32);
        if (!bpp || (*bpp != 32 && *bpp != 16 && *bpp != 15)) return std::nullopt;
        mode.bitsPerPixel = *bpp;
    }
    return mode;
}

std::optional<RenderSize> parseRenderSize(const std::string& text) {
    RenderSize size;
    // "native" keeps RenderSize's default width and height, which then go unused.
    if (text == "native") {
        size.native = true;
        return size;
    }
    const auto wh = parseSize(text, 1, 8192, 1, 8192);
    if (!wh) return std::nullopt;
    size.width = wh->first;
    size.height = wh->second;
    return size;
}

std::optional<std::pair<int, int>> parseCaptureSize(const std::string& text) {
    const auto wh = parseSize(text, kMinCaptureWidth, kMaxCaptureWidth, kMinCaptureHeight, kMaxCaptureHeight);
    // Odd sides are rejected, so "641x480" fails even within the limits.
    if (!wh || wh->first % 2 || wh->second % 2) return std::nullopt;
    return wh;
}

ParsedOptions parseOptions(int argc, const char* const* argv) {
    ParsedOptions result;
    Options& o = result.options;
    CaptureOptions capture;
    bool captureGiven = false;
    bool captureOnlyGiven = false;
    bool secondsGiven = false;
    ArgumentReader args(argc, argv);
    // The error goes out with whatever options were parsed so far, and the caller looks only at
    // error.
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    while (!args.done()) {
        const std::string name = args.next();
        // Names listed here get their value before the dispatch below. Every other name is treated
        // as a flag, so an option that takes a value must be added both here and below.
        const bool takesValue = name == "--mode" || name == "--geometry-detail" || name == "--capture" ||
                                name == "--fps" || name == "--seconds" || name == "--start-part" ||
                                name == "--start-time" || name == "--content" || name == "--render-size" ||
                                name == "--size" || name == "--supersample" || name == "--msaa" ||
                                name == "--ramp";
        // "--windowed=1" fails here. An unknown name with "=" fails here as well, so "--foo=1" is
        // reported as taking no value rather than as unknown.
        if (!takesValue && args.hasAttachedValue()) return fail("option '" + name + "' takes no value");
        std::optional<std::string> value;
        // The value comes from an attached "=value" or else the next argument. A value option last
        // on the line fails.
        if (takesValue && !(value = args.value())) return fail("option '" + name + "' needs a value");

        // When an option repeats, the last value wins, and flags simply stay set.
        if (name == "--help" || name == "-h") o.help = true;
        else if (name == "--version") o.version = true;
        else if (name == "--windowed") o.windowed = true;
        else if (name == "--headless") o.headless = true;
        else if (name == "--trace") o.trace = true;
        else if (name == "--force") {
            capture.force = true;
            captureOnlyGiven = true;
        }
        else if (name == "--mode") {
            o.mode = parseMode(*value);
            // parseMode accepts sides from 1, so the picture's minimum is checked here: "200x150"
            // parses but fails.
            if (!o.mode || o.mode->width < kMinModeWidth || o.mode->height < kMinModeHeight)
                return fail("bad --mode '" + *value + "' (expected WxH or WxH:bpp, from " + std::to_string(kMinModeWidth) +
                            "x" + std::to_string(kMinModeHeight) + ", bpp 32, 16 or 15)");
        } else if (name == "--geometry-detail") {
            const auto detail = parseDetail(*value);
            if (!detail) return fail("bad --geometry-detail '" + *value + "' (expected high or low)");
            o.geometryDetail = *detail;
        } else if (name == "--capture") {
            // An empty value can still arrive through "--capture=" or an empty argument.
            if (value->empty()) return fail("--capture needs an output directory or .mp4 file");
            capture.out = *value;
            captureGiven = true;
        } else if (name == "--fps") {
            const auto fps = parseWholeNumber(*value, 1, 240);
            if (!fps) return fail("bad --fps '" + *value + "' (expected 1 to 240)");
            capture.fps = *fps;
            captureOnlyGiven = true;
        } else if (name == "--seconds") {
            const auto seconds = parseSeconds(*value);
            if (!seconds) return fail("bad --seconds '" + *value + "' (expected a positive number)");
            capture.seconds = *seconds;
            // One --seconds serves both modes. headlessSeconds is zeroed after the loop unless
            // --headless is given.
            o.headlessSeconds = *seconds;
            secondsGiven = true;
        } else if (name == "--start-part") {
            const auto part = parseWholeNumber(*value, 1, 6);
            if (!part) return fail("bad --start-part '" + *value + "' (expected 1 to 6)");
            // startTime is stored only in Options; a capture receives it from there.
            capture.startPart = *part;
            o.startPart = *part;
        } else if (name == "--start-time") {
            const auto time = parsePartTime(*value);
            if (!time) return fail("bad --start-time '" + *value + "' (expected seconds, 0 up to 12.5)");
            o.startTime = *time;
        } else if (name == "--content") {
            if (value->empty()) return fail("--content needs a directory");
            o.contentDir = *value;
        } else if (name == "--watch") {
            o.watch = true;
        } else if (name == "--preview") {
            o.preview = true;
        } else if (name == "--render-size") {
            if (!(o.renderSize = parseRenderSize(*value)))
                return fail("bad --render-size '" + *value + "' (expected WxH up to 8192x8192, or native)");
        } else if (name == "--size") {
            const auto size = parseCaptureSize(*value);
            if (!size) return fail(badCaptureSize(*value));
            capture.width = size->first;
            capture.height = size->second;
            captureOnlyGiven = true;
        } else if (name == "--supersample") {
            const auto factor = parseWholeNumber(*value, 1, kMaxSupersample);
            if (!factor) return fail("bad --supersample '" + *value + "' (expected 1 to 4)");
            capture.supersample = *factor;
            captureOnlyGiven = true;
        } else if (name == "--ramp") {
            if (*value != "device" && *value != "frame")
                return fail("bad --ramp '" + *value + "' (expected device or frame)");
            // Only "frame" sets the flag; "device" leaves it false.
            o.frameRamp = *value == "frame";
        } else if (name == "--msaa") {
            const auto samples = parseWholeNumber(*value, 1, kMaxMsaa);
            if (!samples) return fail("bad --msaa '" + *value + "' (expected 1 to 16 samples per pixel)");
            o.msaa = *samples;
        } else {
            // Positional arguments land here too: "zemb out" is an unknown option.
            return fail("unknown option '" + name + "'");
        }
    }
    // Attached only after the loop, so "--fps 30 --capture out" and "--capture out --fps 30" give
    // the same capture.
    if (captureGiven) o.capture = capture;
    if (!o.headless) o.headlessSeconds = 0;
    // Runs before checkCombinations, so --watch with --headless or without --content still reaches
    // its error below.
    if (o.watch && !o.capture && !o.headless) {
        // Watching is an author's loop: a window of the given mode (640 x 480 by default), no dialog.
        o.windowed = true;
        if (!o.mode) o.mode = ModeOption{};
    }
    // Checked after the defaults above, so the windowed flag set for --watch does not trip the
    // --windowed rule, which fires only with --headless or --capture.
    if (auto error = checkCombinations(o, captureOnlyGiven, secondsGiven); !error.empty()) return fail(error);
    return result;
}

std::string usageText() {
    // The ranges in this text are written out by hand, not taken from the constants, so they must
    // be kept in step with the checks above.
    return "usage: zemb [options]\n"
           "\n"
           "Plays the zemb demo: six procedural 3D scenes with music, twice (150 s).\n"
           "Escape quits, space skips to the next part.\n"
           "\n"
           "  --mode WxH[:bpp]          use this display mode and skip the set-up dialog\n"
           "                            (from 320x240; bpp 32, 16 or 15; default 32)\n"
           "  --windowed                play in a window instead of full screen\n"
           "  --headless                no window and no sound: render offscreen in real time\n"
           "                            and print the title line once a second; with\n"
           "                            --seconds S, stop after S seconds (exit code 0)\n"
           "  --geometry-detail high|low  override the detail chosen from the renderer\n"
           "  --capture OUT             render offline on a virtual clock: OUT is a new or empty\n"
           "                            folder (frame_00000.png ... and music.wav) or a file\n"
           "                            ending in .mp4 (needs the ffmpeg program); only the\n"
           "                            last folder level is created. Ctrl-C stops at a frame\n"
           "                            boundary and keeps only complete files\n"
           "    --fps N                 frames per second of the capture (default 60)\n"
           "    --seconds S             stop after S seconds (default: the whole demo)\n"
           "  --start-part P            start at part P, 1 to 6 (default 1)\n"
           "  --start-time T            start T seconds into that part (0 up to 12.5)\n"
           "  --content DIR             read the content from DIR (laid out as content/:\n"
           "                            textures/groupN.zsrc|.bin, scenes/partN.zsrc|.bin,\n"
           "                            music/*.xm or music/score.txt); missing files fall\n"
           "                            back to the embedded ones. A program made by\n"
           "                            'zembtool release' plays the content inside it;\n"
           "                            --content DIR wins over that\n"
           "  --watch                   with --content: reload DIR's files when they change,\n"
           "                            in a window, with the preview keys\n"
           "  --preview                 the preview keys without watching: P pause, Left/Right\n"
           "                            seek 1 s, Up/Down part, L loop part, R restart part,\n"
           "                            G gamma ramp on/off, T status overlay\n"
           "    --size WxH              frame size, both even, 320x240 to 7680x4320 (default\n"
           "                            640x480); the projection is that of a WxH mode\n"
           "    --supersample N         render at N times the size (1 to 4) and filter down\n"
           "  --render-size WxH|native  render the picture at this size instead of 640x480;\n"
           "                            native: the pixels of the window's picture area\n"
           "  --msaa N                  N samples per pixel (2 to 16, as the renderer offers)\n"
           "  --ramp device|frame       full screen, the gamma ramp goes on the display where\n"
           "                            it takes one (device, the default), or always on the\n"
           "                            frame itself, so screen recordings show it (frame)\n"
           "    --force                 capture into a folder that holds an earlier capture:\n"
           "                            its frames and music.wav are removed first\n"
           "  --trace                   write debug output to stderr\n"
           "  --help                    this text\n"
           "  --version                 print the version\n";
}

}  // namespace zemb
