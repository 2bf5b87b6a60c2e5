// The command line.
#include <gtest/gtest.h>

#include "app/run/options.h"

namespace zemb {
namespace {

ParsedOptions parse(std::vector<const char*> args) {
    args.insert(args.begin(), "zemb");
    return parseOptions(static_cast<int>(args.size()), args.data());
}

TEST(Options, NoneKeepTheDefaultBehaviour) {
    const ParsedOptions p = parse({});
    EXPECT_TRUE(p.error.empty());
    EXPECT_FALSE(p.options.mode);
    EXPECT_FALSE(p.options.windowed || p.options.headless || p.options.trace || p.options.capture);
    EXPECT_EQ(p.options.geometryDetail, GeometryDetail::FromAdapter);
}

TEST(Options, ValidCommandLines) {
    auto p = parse({"--mode", "800x600:16", "--windowed", "--geometry-detail=low", "--trace"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_EQ(p.options.mode->width, 800);
    EXPECT_EQ(p.options.mode->height, 600);
    EXPECT_EQ(p.options.mode->bitsPerPixel, 16);
    EXPECT_TRUE(p.options.windowed);
    EXPECT_TRUE(p.options.trace);
    EXPECT_EQ(p.options.geometryDetail, GeometryDetail::Low);

    p = parse({"--capture", "out/zemb.mp4", "--fps", "30", "--seconds=2.5", "--start-part", "6"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    ASSERT_TRUE(p.options.capture);
    EXPECT_EQ(p.options.capture->out, "out/zemb.mp4");
    EXPECT_TRUE(p.options.capture->toMp4());
    EXPECT_EQ(p.options.capture->fps, 30);
    EXPECT_DOUBLE_EQ(p.options.capture->seconds, 2.5);
    EXPECT_EQ(p.options.capture->startPart, 6);

    p = parse({"--fps", "25", "--capture", "frames"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_EQ(p.options.capture->fps, 25) << "order does not matter";
    EXPECT_FALSE(p.options.capture->toMp4());
    EXPECT_EQ(parse({"--mode", "1024x768"}).options.mode->bitsPerPixel, 32);
}

TEST(Options, HeadlessTakesSecondsForATimedRun) {
    ParsedOptions p = parse({"--headless", "--seconds", "3"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.headlessSeconds, 3.0);
    EXPECT_FALSE(p.options.capture);
    p = parse({"--headless"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_EQ(p.options.headlessSeconds, 0.0);
    p = parse({"--capture", "x", "--seconds", "2"});
    EXPECT_EQ(p.options.capture->seconds, 2.0);
    EXPECT_EQ(p.options.headlessSeconds, 0.0);
    EXPECT_EQ(parse({"--seconds", "3"}).error, "--seconds needs --capture or --headless");
}

TEST(Options, BadCommandLinesGiveAnError) {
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
    };
    for (const auto& args : bad) {
        std::string line;
        for (const char* a : args) line += std::string(a) + " ";
        EXPECT_FALSE(parse(args).error.empty()) << line;
    }
    EXPECT_EQ(parse({"--bogus"}).error, "unknown option '--bogus'");
}

}  // namespace
}  // namespace zemb
