// Capture arithmetic, progress text, and the child-process pipe it feeds ffmpeg through.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/run/capture_timing.h"
#include "app/run/capture_progress.h"
#include "platform/system/child_process.h"
#include "platform/system/file_system.h"

namespace zemb {
namespace {

TEST(CaptureTiming, FrameTimesAndPartLengths) {
    EXPECT_DOUBLE_EQ(captureFrameTimeMs(750, 60), 12500.0) << "exact at whole milliseconds";
    EXPECT_DOUBLE_EQ(captureFrameTimeMs(375, 30), 12500.0);
    EXPECT_EQ(captureFramesPerPart(60), 750);
    EXPECT_EQ(captureFramesPerPart(30), 375);
    EXPECT_EQ(captureFramesPerPart(7), 88) << "87 frames reach only 12,428 ms";

    CaptureOptions whole;
    whole.fps = 30;
    EXPECT_EQ(captureFrameCount(whole), 4500) << "150 s";
    whole.startPart = 6;
    EXPECT_EQ(captureFrameCount(whole), 7 * 375);
    CaptureOptions three;
    three.seconds = 3;
    EXPECT_EQ(captureFrameCount(three), 180);
    three.seconds = 1000;
    EXPECT_EQ(captureFrameCount(three), 9000) << "never past the demo's end";
}

TEST(CaptureTiming, AudioBytesFollowTheClockInWholeSampleFrames) {
    EXPECT_EQ(captureAudioBytesAt(0), 0u);
    EXPECT_EQ(captureAudioBytesAt(-5), 0u);
    EXPECT_EQ(captureAudioBytesAt(1000), 44100u * 4);
    EXPECT_EQ(captureAudioBytesAt(3000), 132300u * 4);
    EXPECT_EQ(captureAudioBytesAt(1000.0 / 60), 735u * 4);
    EXPECT_EQ(captureAudioBytesAt(captureFrameTimeMs(1, 30)), 1470u * 4);
}

TEST(CaptureProgressText, ShowsPartFrameTimesAndSpeed) {
    CaptureProgressState s;
    s.part = 3;
    s.runThrough = 1;
    s.frame = 1000;
    s.totalFrames = 4500;
    s.elapsedSeconds = 20;
    s.videoSeconds = 1000.0 / 30;
    EXPECT_EQ(progressText(s), "part 3/6 run 1/2  frame 1000/4500  elapsed 0:20  ETA 1:10  1.67x");
    EXPECT_EQ(progressBar(s, 9).substr(0, 12), "[##-------] ");
    EXPECT_EQ(clockText(3725), "1:02:05");
    s.frame = 0;
    EXPECT_NE(progressText(s).find("ETA --:--"), std::string::npos);
}

TEST(CaptureProgressOutput, PlainLinesAtIntervalsWhenNotATerminal) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    CaptureProgress progress(out, false, 80, 5.0);
    CaptureProgressState s;
    s.totalFrames = 10;
    for (int i = 0; i <= 10; ++i) {
        s.frame = i;
        s.elapsedSeconds = i;  // one second per frame: lines at 0, 5 and 10 s
        progress.update(s);
    }
    progress.finish(s);
    std::fclose(out);
    const std::string written(text, size);
    std::free(text);
    int lines = 0;
    for (char c : written) lines += c == '\n';
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(written.find('\r'), std::string::npos);
}

TEST(ChildProcessPipe, FeedsStandardInputAndReportsTheExitCode) {
    const std::string dir = makeTemporaryDirectory("zemb-test-");
    ASSERT_FALSE(dir.empty());
    const std::string out = dir + "/out.txt";
    auto child = ChildProcess::start({"sh", "-c", "cat > '" + out + "'; exit 3"}, dir + "/log.txt");
    ASSERT_TRUE(child);
    ASSERT_TRUE(child->write("frames", 6));
    EXPECT_EQ(child->finish(), 3);
    EXPECT_EQ(readTextFile(out), "frames");

    std::string error;
    EXPECT_FALSE(ChildProcess::start({"zemb-no-such-program"}, "", &error));
    EXPECT_EQ(error, "zemb-no-such-program: program not found on PATH");
    EXPECT_EQ(findProgram("zemb-no-such-program"), "");
    EXPECT_NE(findProgram("sh"), "");

    auto gone = ChildProcess::start({"true"}, "");
    ASSERT_TRUE(gone);
    std::vector<char> big(1 << 20);
    EXPECT_FALSE(gone->write(big.data(), big.size())) << "a reader that went away is a write error";
    EXPECT_EQ(gone->finish(), 0);
    EXPECT_EQ(runProgram({"sh", "-c", "exit 5"}), 5);

    EXPECT_TRUE(makeDirectories(dir + "/a/b/c"));
    EXPECT_FALSE(makeDirectories(out + "/x")) << "a file is in the way";
    for (const auto& d : {dir + "/a/b/c", dir + "/a/b", dir + "/a"}) removeDirectory(d);
    removeFile(out);
    removeFile(dir + "/log.txt");
    removeDirectory(dir);
    EXPECT_EQ(parentDirectory("out/zemb.mp4"), "out");
    EXPECT_EQ(parentDirectory("zemb.mp4"), ".");
}

}  // namespace
}  // namespace zemb
