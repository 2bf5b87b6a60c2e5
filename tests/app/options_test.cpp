// The command line.
#include <gtest/gtest.h>

#include "app/run/options.h"

namespace zemb {
namespace {

// Puts the program name in front, as a real argv has it, so each test lists only its options;
// args.data() stays valid because the vector outlives the parseOptions call.
ParsedOptions parse(std::vector<const char*> args) {
    args.insert(args.begin(), "zemb");
    return parseOptions(static_cast<int>(args.size()), args.data());
}

// With no options every optional setting stays unset and every run-mode flag is false, so the demo
// runs in its default way.
TEST(Options, NoneKeepTheDefaultBehaviour) {
    const ParsedOptions p = parse({});
    EXPECT_TRUE(p.error.empty());
    EXPECT_FALSE(p.options.mode);
    EXPECT_FALSE(p.options.windowed || p.options.headless || p.options.trace || p.options.capture);
    EXPECT_EQ(p.options.geometryDetail, GeometryDetail::FromAdapter);
}

TEST(Options, ValidCommandLines) {
    // Mixes the "--name value" and "--name=value" forms on one line, showing that both are
    // accepted.
    auto p = parse({"--mode", "800x600:16", "--windowed", "--geometry-detail=low", "--trace"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_EQ(p.options.mode->width, 800);
    EXPECT_EQ(p.options.mode->height, 600);
    EXPECT_EQ(p.options.mode->bitsPerPixel, 16);
    EXPECT_TRUE(p.options.windowed);
    EXPECT_TRUE(p.options.trace);
    EXPECT_EQ(p.options.geometryDetail, GeometryDetail::Low);

    // An output name ending in .mp4 makes toMp4() true, while the bare name "frames" below makes
    // it false.
    p = parse({"--capture", "out/zemb.mp4", "--fps", "30", "--seconds=2.5", "--start-part", "6"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    ASSERT_TRUE(p.options.capture);
    EXPECT_EQ(p.options.capture->out, "out/zemb.mp4");
    EXPECT_TRUE(p.options.capture->toMp4());
    EXPECT_EQ(p.options.capture->fps, 30);
    EXPECT_DOUBLE_EQ(p.options.capture->seconds, 2.5);
    EXPECT_EQ(p.options.capture->startPart, 6);

    // --fps comes before --capture here and still lands in the capture settings.
    p = parse({"--fps", "25", "--capture", "frames"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_EQ(p.options.capture->fps, 25) << "order does not matter";
    EXPECT_FALSE(p.options.capture->toMp4());
    // A mode given without ":bpp" gets 32 bits per pixel.
    EXPECT_EQ(parse({"--mode", "1024x768"}).options.mode->bitsPerPixel, 32);
}

TEST(Options, PictureSizesAndQuality) {
    // An explicit render size sets width and height with native false; --msaa is kept apart from
    // it in options.msaa.
    auto p = parse({"--render-size", "1920x1080", "--msaa", "4", "--windowed"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    ASSERT_TRUE(p.options.renderSize);
    EXPECT_FALSE(p.options.renderSize->native);
    EXPECT_EQ(p.options.renderSize->width, 1920);
    EXPECT_EQ(p.options.renderSize->height, 1080);
    EXPECT_EQ(p.options.msaa, 4);

    // The word "native" takes the place of a WxH size.
    p = parse({"--render-size=native", "--headless"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_TRUE(p.options.renderSize->native);

    // --size and --supersample go into the capture settings, not into renderSize, which stays
    // unset.
    p = parse({"--capture", "out", "--size", "1920x1080", "--supersample", "2"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_EQ(p.options.capture->width, 1920);
    EXPECT_EQ(p.options.capture->height, 1080);
    EXPECT_EQ(p.options.capture->supersample, 2);
    EXPECT_FALSE(p.options.renderSize);

    // Defaults: a capture width of 0 stands for no --size, supersample 1 and msaa 0.
    p = parse({"--capture", "out"});
    EXPECT_EQ(p.options.capture->width, 0) << "no --size: the 640 x 480 back buffer";
    EXPECT_EQ(p.options.capture->supersample, 1);
    EXPECT_EQ(p.options.msaa, 0);
    // A --size equal to the --mode size is accepted; the bad list below refuses a --size that
    // differs from the --mode.
    EXPECT_TRUE(parse({"--capture", "out", "--mode", "1280x720:16", "--size", "1280x720"}).error.empty());
}

TEST(Options, CaptureSizesWithinTheLimits) {
    struct Case {
        const char* text;
        bool valid;
    };
    // Width must lie in 320..7680 and height in 320..4320... more exactly height in 240..4320, and
    // both must be even: 322x4320 passes, 318x240 is too narrow, 7682x4320 is too wide, and
    // 641x480 and 640x481 fail on odd values alone.
    const Case cases[] = {
        {"320x240", true},     {"7680x4320", true},  {"1920x1080", true}, {"1280x720", true},
        {"3840x2160", true},   {"322x4320", true},   {"318x240", false},  {"320x238", false},
        {"7682x4320", false},  {"7680x4322", false}, {"641x480", false},  {"640x481", false},
        {"640", false},        {"640x", false},      {"x480", false},     {"640x480x2", false},
        {"+640x480", false},   {"640 x480", false},  {"", false},         {"99999999999x2", false},
    };
    // Only whether a size was returned is checked here, not the values.
    for (const Case& c : cases) EXPECT_EQ(parseCaptureSize(c.text).has_value(), c.valid) << c.text;
}

// With --headless, --seconds fills headlessSeconds; with --capture it fills capture->seconds and
// headlessSeconds stays 0.0.
TEST(Options, HeadlessTakesSecondsForATimedRun) {
    ParsedOptions p = parse({"--headless", "--seconds", "3"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.headlessSeconds, 3.0);
    EXPECT_FALSE(p.options.capture);
    // With no --seconds, headlessSeconds is 0.0, although an explicit "--seconds 0" with
    // --headless is refused in the bad list.
    p = parse({"--headless"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_EQ(p.options.headlessSeconds, 0.0);
    p = parse({"--capture", "x", "--seconds", "2"});
    EXPECT_EQ(p.options.capture->seconds, 2.0);
    EXPECT_EQ(p.options.headlessSeconds, 0.0);
    EXPECT_EQ(parse({"--seconds", "3"}).error, "--seconds needs --capture or --headless");
}

TEST(Options, BadCommandLinesGiveAnError) {
    // The groups: unknown or malformed options, missing values, values out of range (bpp 24, fps
    // 0, start part 7, supersample 0 or 5, msaa 0 or 17, render width 8193), options that need
    // --capture or --headless, and run modes that conflict, such as --windowed with --headless or
    // with --capture, or --render-size with --capture.
    const std::vector<std::vector<const char*>> bad = {
        {"--bogus"},
        {"-x"},
        {"--mode"},
        {"--mode", "640"},
        {"--mode", "640x480:24"},
        {"--mode", "0x480"},
        {"--mode", "640x-1"},
        {"--mode", "640x480x"},
        {"--geometry-detail", "medium"},
        {"--capture", "x", "--fps", "0"},
        {"--capture", "x", "--fps", "abc"},
        {"--capture", "x", "--seconds", "-1"},
        {"--capture", "x", "--seconds", "nan"},
        {"--capture", "x", "--start-part", "7"},
        {"--fps", "30"},
        {"--seconds", "3"},
        {"--start-part", "2", "--headless"},
        {"--headless", "--seconds", "0"},
        {"--windowed", "--headless"},
        {"--windowed", "--capture", "x"},
        {"--help=yes"},
        {"--capture", ""},
        {"--capture", "x", "--size", "641x480"},
        {"--capture", "x", "--size", "8000x4320"},
        {"--capture", "x", "--supersample", "5"},
        {"--capture", "x", "--supersample", "0"},
        {"--capture", "x", "--render-size", "1280x720"},
        {"--capture", "x", "--mode", "800x600", "--size", "1280x720"},
        {"--size", "1280x720"},
        {"--supersample", "2"},
        {"--render-size", "0x480"},
        {"--render-size", "8193x480"},
        {"--render-size", "big"},
        {"--msaa", "0"},
        {"--msaa", "17"},
        {"--msaa"},
    };
    // Each bad line only has to give some error; the exact wording is checked for --bogus alone.
    for (const auto& args : bad) {
        std::string line;
        // Joins the arguments into one string so a failing case names its command line.
        for (const char* a : args) line += std::string(a) + " ";
        EXPECT_FALSE(parse(args).error.empty()) << line;
    }
    EXPECT_EQ(parse({"--bogus"}).error, "unknown option '--bogus'");
}

// A mode is at least 320 x 240: smaller ones are refused with the limits named, the
// smallest allowed ones pass (in any bpp, windowed or not).
TEST(Options, ModeSizeLimits) {
    struct Case {
        std::vector<const char*> args;
        bool accepted;
    };
    // The smallest accepted mode is 320x240, in any of the allowed bpp, and a wide mode such as
    // 1920x240 passes as long as the height reaches 240.
    const std::vector<Case> cases = {
        {{"--mode", "123x45", "--windowed"}, false},
        {{"--mode", "123x45"}, false},
        {{"--mode", "319x240"}, false},
        {{"--mode", "320x239:16"}, false},
        {{"--mode", "1x1"}, false},
        {{"--mode", "320x240"}, true},
        {{"--mode", "320x240:15", "--windowed"}, true},
        {{"--mode", "1920x240"}, true},
    };
    for (const auto& c : cases) {
        const ParsedOptions p = parse(c.args);
        std::string line;
        for (const char* a : c.args) line += std::string(a) + " ";
        EXPECT_EQ(p.error.empty(), c.accepted) << line << ": " << p.error;
        if (c.accepted) continue;
        // Every refused mode gets this same message, with the user's text quoted as given.
        const std::string expected =
            "bad --mode '" + std::string(c.args[1]) + "' (expected WxH or WxH:bpp, from 320x240, bpp 32, 16 or 15)";
        EXPECT_EQ(p.error, expected) << line;
    }
}

TEST(Options, RampPlace) {
    struct Case {
        std::vector<const char*> args;
        std::string error;
        bool frameRamp;
    };
    // "device" and no --ramp both leave frameRamp false; only "frame" sets it, and --mode can be
    // given with it.
    const std::vector<Case> cases = {
        {{}, "", false},
        {{"--ramp", "device"}, "", false},
        {{"--ramp=frame"}, "", true},
        {{"--ramp", "frame", "--mode", "640x480"}, "", true},
        {{"--ramp", "screen"}, "bad --ramp 'screen' (expected device or frame)", false},
        {{"--ramp"}, "option '--ramp' needs a value", false},
    };
    for (const auto& c : cases) {
        const ParsedOptions p = parse(c.args);
        // The first argument labels a failure, with an empty label for the case that has no
        // arguments.
        EXPECT_EQ(p.error, c.error) << (c.args.empty() ? "" : c.args[0]);
        if (c.error.empty()) {
            EXPECT_EQ(p.options.frameRamp, c.frameRamp) << (c.args.empty() ? "" : c.args.back());
        }
    }
}

TEST(Options, ContentWatchAndPreview) {
    // --content on its own keeps the full screen and no preview keys.
    auto p = parse({"--content", "mydemo"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_EQ(p.options.contentDir, "mydemo");
    EXPECT_FALSE(p.options.previewKeys());
    EXPECT_FALSE(p.options.windowed) << "without --watch the demo keeps its full screen";

    // --watch turns on the preview keys and also makes the run windowed, with a 640-wide mode when
    // none is given.
    p = parse({"--content=mydemo", "--watch"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_TRUE(p.options.watch && p.options.previewKeys());
    EXPECT_TRUE(p.options.windowed) << "watching is windowed by default";
    ASSERT_TRUE(p.options.mode);
    EXPECT_EQ(p.options.mode->width, 640);

    // An explicit --mode wins over the mode that --watch picks.
    p = parse({"--content", "d", "--watch", "--mode", "800x600"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_EQ(p.options.mode->width, 800);

    // --preview gives the keys without forcing a window.
    p = parse({"--preview"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_TRUE(p.options.previewKeys());
    EXPECT_FALSE(p.options.windowed);

    // --content is allowed with --headless and --capture, but --watch is not (see the bad
    // authoring list).
    p = parse({"--content", "d", "--headless"});
    EXPECT_TRUE(p.error.empty()) << p.error;
    p = parse({"--content", "d", "--capture", "out"});
    EXPECT_TRUE(p.error.empty()) << p.error;
}

TEST(Options, StartPartAndTimeWorkInteractivelyAndInCaptures) {
    // Outside a capture the start part and time go to options.startPart and startTime.
    auto p = parse({"--start-part", "3", "--start-time", "4.5"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_EQ(p.options.startPart, 3);
    EXPECT_DOUBLE_EQ(p.options.startTime, 4.5);
    p = parse({"--windowed", "--start-part=6"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_EQ(p.options.startPart, 6);
    EXPECT_FALSE(parse({"--headless", "--start-time", "3"}).error.empty()) << "headless runs start at the start";
    // Inside a capture the start part goes to capture->startPart, and a start time of 0 is
    // accepted.
    p = parse({"--capture", "x", "--start-part", "2", "--start-time", "0"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_EQ(p.options.capture->startPart, 2);
}

TEST(Options, BadAuthoringCommandLines) {
    // Start times of 12.5 or more and below 0 are refused, as is start part 0 and any value for
    // --watch.
    const std::vector<std::vector<const char*>> bad = {
        {"--content"},
        {"--content", ""},
        {"--watch"},
        {"--content", "d", "--watch", "--headless"},
        {"--content", "d", "--watch", "--capture", "x"},
        {"--preview", "--headless"},
        {"--start-time", "12.5"},
        {"--start-time", "-1"},
        {"--start-time", "abc"},
        {"--start-part", "0"},
        {"--watch=yes"},
    };
    for (const auto& args : bad) {
        std::string line;
        for (const char* a : args) line += std::string(a) + " ";
        EXPECT_FALSE(parse(args).error.empty()) << line;
    }
    EXPECT_EQ(parse({"--watch"}).error, "--watch needs --content DIR");
}

}  // namespace
}  // namespace zemb
