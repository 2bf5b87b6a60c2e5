// Capture arithmetic, progress text, the frame sinks and their PNG files, and
// the child-process pipe it feeds ffmpeg through.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <mutex>

#include "app/run/capture_paths.h"
#include "app/run/capture_progress.h"
#include "app/run/capture_sinks.h"
#include "app/run/capture_timing.h"
#include "app/run/yuv420.h"
#include "platform/audio/wav_file.h"
#include "platform/image/png_reader.h"
#include "platform/image/png_writer.h"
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
    // Only whole sample frames have played: 0.5 ms is 22.05 frames, 1.99 ms 87.759.
    EXPECT_EQ(captureAudioBytesAt(0.5), 22u * 4);
    EXPECT_EQ(captureAudioBytesAt(1.99), 87u * 4);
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

// A width x height frame of bytes that differ from pixel to pixel and from
// frame to frame, alpha included (the PNG sink makes it opaque).
FrameImage testFrame(int width, int height, int seed) {
    FrameImage frame;
    frame.width = width;
    frame.height = height;
    frame.rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    std::uint32_t x = 2463534242u + std::uint32_t(seed) * 7919u;
    for (auto& byte : frame.rgba) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        byte = std::uint8_t(x >> 24);
    }
    return frame;
}

std::vector<std::uint8_t> opaque(std::vector<std::uint8_t> rgba) {
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return rgba;
}

// Every frame reaches one writer once, under its index; one writer keeps the
// order the frames came in. The frames' buffers go round: the one handed in
// comes back holding an earlier frame's buffer once there is one.
TEST(CaptureSink, EveryFrameIsWrittenOnceUnderItsIndex) {
    constexpr int kFrames = 24;
    for (int writers : {1, 3}) {
        std::mutex mutex;
        std::map<std::int64_t, std::vector<std::uint8_t>> got;
        std::vector<std::int64_t> order;
        FrameSink sink(writers, 2, [&](int writer, std::int64_t index, std::vector<std::uint8_t>& rgba,
                                       std::string&) {
            EXPECT_LT(writer, writers);
            std::lock_guard lock(mutex);
            EXPECT_TRUE(got.emplace(index, rgba).second) << "frame " << index << " twice";
            order.push_back(index);
            return true;
        });
        FrameImage frame;
        int recycled = 0;
        for (int k = 0; k < kFrames; ++k) {
            frame = testFrame(5, 3, k);
            ASSERT_TRUE(sink.write(100 + k, frame, nullptr));
            recycled += frame.rgba.size() == testFrame(5, 3, k).rgba.size();
        }
        EXPECT_GT(recycled, 0);
        std::string error;
        EXPECT_TRUE(sink.finish(&error)) << error;
        EXPECT_EQ(sink.written(), kFrames);
        ASSERT_EQ(got.size(), std::size_t(kFrames));
        for (int k = 0; k < kFrames; ++k) EXPECT_EQ(got[100 + k], testFrame(5, 3, k).rgba) << k;
        if (writers == 1) {
            for (int k = 0; k < kFrames; ++k) EXPECT_EQ(order[std::size_t(k)], 100 + k);
        }
    }
}

TEST(CaptureSink, AFailedWriteStopsItAndTellsWhy) {
    FrameSink sink(2, 1, [](int, std::int64_t index, std::vector<std::uint8_t>&, std::string& error) {
        if (index != 3) return true;
        error = "disk full";
        return false;
    });
    std::string error;
    bool accepted = true;
    for (int k = 0; k < 200 && accepted; ++k) {
        FrameImage frame = testFrame(2, 2, k);
        accepted = sink.write(k, frame, &error);
    }
    EXPECT_FALSE(accepted) << "writes are refused once one failed";
    EXPECT_EQ(error, "disk full");
    error.clear();
    EXPECT_FALSE(sink.finish(&error));
    EXPECT_EQ(error, "disk full");
}

// PNG frames in a folder decode to the frames given, opaque, with no
// temporary file left; sizes with odd rows and columns as well.
TEST(CapturePngSink, FramesDecodeToTheSamePixels) {
    const std::string dir = makeTemporaryDirectory("zemb-test-");
    ASSERT_FALSE(dir.empty());
    struct Case {
        int width, height;
    };
    for (Case c : {Case{1, 1}, Case{7, 1}, Case{1, 5}, Case{33, 17}, Case{320, 240}}) {
        auto sink = makePngSink(dir, c.width, c.height);
        for (int k = 0; k < 4; ++k) {
            FrameImage frame = testFrame(c.width, c.height, k);
            ASSERT_TRUE(sink->write(k, frame, nullptr));
        }
        std::string error;
        ASSERT_TRUE(sink->finish(&error)) << error;
        for (int k = 0; k < 4; ++k) {
            const std::string path = captureFramePath(dir, k);
            int width = 0, height = 0;
            std::vector<std::uint8_t> rgba;
            ASSERT_TRUE(readPng(path, &width, &height, &rgba, &error)) << error;
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
            EXPECT_EQ(rgba, opaque(testFrame(c.width, c.height, k).rgba)) << c.width << "x" << c.height << " " << k;
            EXPECT_FALSE(fileExists(partialPath(path)));
            removeFile(path);
        }
    }
    // The same encoder for everything else that writes PNG files, alpha kept.
    const FrameImage translucent = testFrame(9, 4, 99);
    const std::string path = dir + "/translucent.png";
    ASSERT_TRUE(writePng(path, 9, 4, translucent.rgba.data()));
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(readPng(path, &width, &height, &rgba));
    EXPECT_EQ(rgba, translucent.rgba);
    removeFile(path);
    removeDirectory(dir);
}

// The bytes that open and close a PNG file, from the format's description:
// the signature, an IHDR chunk (13 bytes: width and height most significant
// byte first, depth 8, colour type 6 = RGBA, deflate, adaptive filtering, no
// interlace; its CRC-32 over type and data worked out apart), and an empty
// IEND chunk (its CRC is AE 42 60 82). libpng reads the pixels back in
// CapturePngSink above.
TEST(PngFile, SignatureHeaderAndEndAreThoseOfThePngFormat) {
    const std::vector<std::uint8_t> rgba(3 * 2 * 4, 0x80);
    PngEncoder encoder;
    const std::vector<std::uint8_t>& png = encoder.encode(3, 2, rgba.data());
    ASSERT_GT(png.size(), 33u + 12u + 12u);
    const std::vector<std::uint8_t> head = {
        0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,       // signature
        0, 0, 0, 13, 'I', 'H', 'D', 'R',                    // IHDR, 13 bytes
        0, 0, 0, 3, 0, 0, 0, 2, 8, 6, 0, 0, 0,              // 3 x 2, 8-bit RGBA
        0x9D, 0x74, 0x66, 0x1A,                             // its CRC
    };
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 33), head);
    // The IDAT chunk follows at once; its length leads to the IEND chunk.
    EXPECT_EQ(std::string(png.begin() + 37, png.begin() + 41), "IDAT");
    const std::size_t idat = std::size_t(png[33]) << 24 | std::size_t(png[34]) << 16 | std::size_t(png[35]) << 8 | png[36];
    ASSERT_EQ(png.size(), 33 + 12 + idat + 12);
    const std::vector<std::uint8_t> end = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    EXPECT_EQ(std::vector<std::uint8_t>(png.end() - 12, png.end()), end);
}

// The captured music's WAV file, byte by byte from the format's description:
// RIFF size = 36 + data bytes, "WAVE", a 16-byte "fmt " chunk (PCM 1, two
// channels, 44,100 frames a second, 176,400 bytes a second, 4-byte frames,
// 16 bits), then the "data" chunk with its size. The sizes are right after
// every append, before the file is closed.
TEST(CaptureWav, HeaderBytesFollowTheFormat) {
    const std::string dir = makeTemporaryDirectory("zemb-test-");
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/music.wav";
    auto header = [](std::uint32_t data) {
        std::vector<std::uint8_t> h = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                                       'f', 'm', 't', ' ', 16, 0, 0, 0,
                                       1, 0, 2, 0,                  // PCM, two channels
                                       0x44, 0xAC, 0x00, 0x00,      // 44,100
                                       0x10, 0xB1, 0x02, 0x00,      // 176,400
                                       4, 0, 16, 0,                 // frame bytes, bits
                                       'd', 'a', 't', 'a', 0, 0, 0, 0};
        const std::uint32_t riff = 36 + data;
        for (int i = 0; i < 4; ++i) {
            h[std::size_t(4 + i)] = std::uint8_t(riff >> (8 * i));
            h[std::size_t(40 + i)] = std::uint8_t(data >> (8 * i));
        }
        return h;
    };
    auto fileBytes = [&] {
        const std::string text = readTextFile(path);
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    WavFile wav;
    ASSERT_TRUE(wav.create(path, 44100, 2));
    EXPECT_EQ(fileBytes(), header(0));
    const std::uint8_t first[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(wav.append(first, 8));
    std::vector<std::uint8_t> expected = header(8);
    expected.insert(expected.end(), first, first + 8);
    EXPECT_EQ(fileBytes(), expected) << "complete after one append";
    const std::vector<std::uint8_t> second(300, 0xA5);
    ASSERT_TRUE(wav.append(second.data(), second.size()));
    ASSERT_TRUE(wav.close());
    expected = header(308);  // 0x134 data bytes: RIFF size 0x158
    expected.insert(expected.end(), first, first + 8);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(fileBytes(), expected);
    removeFile(path);
    removeDirectory(dir);
}

// Flat colours and their studio-range BT.601 levels, worked out by hand from
//   Y = 16 + (65.481 R + 128.553 G + 24.966 B) / 255
//   U = 128 + (-37.797 R - 74.203 G + 112 B) / 255
//   V = 128 + (112 R - 93.786 G - 18.214 B) / 255
// rounded to the nearest level (red: Y 81.48, U 90.20, V 240; green: Y 144.55,
// U 53.80, V 34.21; blue: Y 40.97, U 240, V 109.79; grey 128: Y 125.93).
struct FlatColour {
    std::uint8_t r, g, b;
    std::uint8_t y, u, v;
};
constexpr FlatColour kFlatColours[] = {
    {0, 0, 0, 16, 128, 128},       {255, 255, 255, 235, 128, 128}, {128, 128, 128, 126, 128, 128},
    {255, 0, 0, 81, 90, 240},      {0, 255, 0, 145, 54, 34},       {0, 0, 255, 41, 240, 110},
};

// The video encoder's pipe gets the frames in order, as YUV 4:2:0. Each frame
// is two flat halves whose colours name the frame (left: k mod 6, right: k / 6
// mod 6), so a frame out of place, lost, doubled or mixed with another shows.
// Hundreds of frames go to a reader that starts late, so the writer is held in
// the middle of frames: a second writer thread (the frames would then race
// each other into the pipe and into the conversion buffer) fails this.
TEST(CapturePipeSink, FramesGoInOrderAsYuv420) {
    constexpr int kWidth = 64, kHeight = 48, kFrames = 300;
    const std::string dir = makeTemporaryDirectory("zemb-test-");
    ASSERT_FALSE(dir.empty());
    const std::string out = dir + "/frames.yuv";
    auto program = ChildProcess::start({"sh", "-c", "sleep 0.3; cat > '" + out + "'"}, dir + "/log.txt");
    ASSERT_TRUE(program);
    std::string expected;
    auto sink = makePipeSink(*program, kWidth, kHeight);
    for (int k = 0; k < kFrames; ++k) {
        const FlatColour& left = kFlatColours[k % 6];
        const FlatColour& right = kFlatColours[(k / 6) % 6];
        FrameImage frame;
        frame.width = kWidth;
        frame.height = kHeight;
        for (int row = 0; row < kHeight; ++row)
            for (int x = 0; x < kWidth; ++x) {
                const FlatColour& c = x < kWidth / 2 ? left : right;
                frame.rgba.insert(frame.rgba.end(), {c.r, c.g, c.b, std::uint8_t(x * 7 + k)});
            }
        for (int row = 0; row < kHeight; ++row) {
            expected.append(kWidth / 2, char(left.y));
            expected.append(kWidth / 2, char(right.y));
        }
        for (int row = 0; row < kHeight / 2; ++row) {
            expected.append(kWidth / 4, char(left.u));
            expected.append(kWidth / 4, char(right.u));
        }
        for (int row = 0; row < kHeight / 2; ++row) {
            expected.append(kWidth / 4, char(left.v));
            expected.append(kWidth / 4, char(right.v));
        }
        ASSERT_TRUE(sink->write(k, frame, nullptr));
    }
    std::string error;
    ASSERT_TRUE(sink->finish(&error)) << error;
    EXPECT_EQ(sink->written(), kFrames);
    EXPECT_EQ(program->finish(), 0);
    const std::string got = readTextFile(out);
    ASSERT_EQ(got.size(), expected.size());
    const std::size_t frameBytes = expected.size() / kFrames;
    for (int k = 0; k < kFrames; ++k) {
        if (got.compare(k * frameBytes, frameBytes, expected, k * frameBytes, frameBytes) == 0) continue;
        ADD_FAILURE() << "frame " << k << " is not the frame sent as number " << k;
        break;
    }
    removeFile(out);
    removeFile(dir + "/log.txt");
    removeDirectory(dir);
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

    // A grown pipe carries a frame's worth of bytes whole.
    auto counter = ChildProcess::start({"sh", "-c", "wc -c > '" + out + "'"}, dir + "/log.txt");
    ASSERT_TRUE(counter);
    EXPECT_GE(counter->growPipe(std::size_t(1) << 20), std::size_t(65536));
    const std::vector<char> frame(3 << 20, 'x');
    ASSERT_TRUE(counter->write(frame.data(), frame.size()));
    EXPECT_EQ(counter->finish(), 0);
    EXPECT_EQ(std::stoul(readTextFile(out)), frame.size());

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
