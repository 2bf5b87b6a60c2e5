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

TEST(Options, ContentWatchAndPreview) {
    auto p = parse({"--content", "mydemo"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_EQ(p.options.contentDir, "mydemo");
    EXPECT_FALSE(p.options.previewKeys());
    EXPECT_FALSE(p.options.windowed) << "without --watch the demo keeps its full screen";

    p = parse({"--content=mydemo", "--watch"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_TRUE(p.options.watch && p.options.previewKeys());
    EXPECT_TRUE(p.options.windowed) << "watching is windowed by default";
    ASSERT_TRUE(p.options.mode);
    EXPECT_EQ(p.options.mode->width, 640);

    p = parse({"--content", "d", "--watch", "--mode", "800x600"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_EQ(p.options.mode->width, 800);

    p = parse({"--preview"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_TRUE(p.options.previewKeys());
    EXPECT_FALSE(p.options.windowed);

    p = parse({"--content", "d", "--headless"});
    EXPECT_TRUE(p.error.empty()) << p.error;
    p = parse({"--content", "d", "--capture", "out"});
    EXPECT_TRUE(p.error.empty()) << p.error;
}

TEST(Options, StartPartAndTimeWorkInEveryMode) {
    auto p = parse({"--start-part", "3", "--start-time", "4.5"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_EQ(p.options.startPart, 3);
    EXPECT_DOUBLE_EQ(p.options.startTime, 4.5);
    p = parse({"--headless", "--start-part=6"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_EQ(p.options.startPart, 6);
    p = parse({"--capture", "x", "--start-part", "2", "--start-time", "0"});
    ASSERT_TRUE(p.error.empty()) << p.error;
    EXPECT_EQ(p.options.capture->startPart, 2);
}

TEST(Options, BadAuthoringCommandLines) {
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
