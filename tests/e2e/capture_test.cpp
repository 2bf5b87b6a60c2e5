// zemb --capture end to end: determinism, the sound against a straight render
// of the module, the fade-in, and the .mp4 path with and without ffmpeg.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "content/embedded.h"
#include "support/run_command.h"

namespace zemb {
namespace {

namespace fs = std::filesystem;
using test::builtProgram;
using test::runCommand;
using test::slurp;

// Kept small for a short run: 15 frames a second for 3 seconds gives 45 PNG frames.
constexpr int kFps = 15;
constexpr int kSeconds = 3;

// The 64-bit FNV-1a hash of the bytes; comparing hashes keeps a failing frame assertion from
// printing whole PNG files.
std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

// The PCM bytes of a WAV file's data chunk.
std::string wavData(const std::string& wav) {
    // Chunks begin after the 12-byte RIFF header ("RIFF", total size, "WAVE"); each chunk is a
    // 4-byte id followed by a 4-byte size.
    std::size_t pos = 12;
    while (pos + 8 <= wav.size()) {
        std::uint32_t size = 0;
        std::memcpy(&size, wav.data() + pos + 4, 4);
        if (wav.compare(pos, 4, "data") == 0) return wav.substr(pos + 8, size);
        // An odd-sized chunk is followed by one pad byte, so a 3-byte chunk advances 8 + 3 + 1 =
        // 12 bytes.
        pos += 8 + size + (size & 1);
    }
    // An empty string when no data chunk is found, which then fails the callers' length checks.
    return {};
}

// Largest channel value of any pixel of a PNG file (0: all black).
int brightest(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // -1 when the file cannot be opened or decoded, so an absent frame fails both the == 0 and the
    // > 40 checks.
    if (!png_image_begin_read_from_file(&image, path.c_str())) return -1;
    // Decoding as 8-bit RGB drops any alpha channel, so the result is the largest red, green or
    // blue value, from 0 to 255.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return -1;
    int max = 0;
    for (png_byte b : pixels) max = std::max<int>(max, b);
    return max;
}

// What `zembtool music render` makes of the embedded module in `seconds`.
std::string toolRender(const fs::path& dir, int seconds) {
    // The module is written out from the embedded bytes so that zembtool renders exactly what zemb
    // plays.
    const fs::path module = dir / "module.xm";
    std::ofstream(module, std::ios::binary)
        .write(reinterpret_cast<const char*>(embeddedModule), static_cast<std::streamsize>(embeddedModuleLength));
    const fs::path wav = dir / "render.wav";
    const auto r = runCommand(builtProgram("zembtool") + " music render " + module.string() + " --seconds " +
                              std::to_string(seconds) + " --out " + wav.string());
    // Recorded with EXPECT rather than ASSERT, since an ASSERT cannot return from a function that
    // returns a value.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return slurp(wav);
}

// One test, so that the two captures run once (each test case runs in a process of its own).
TEST(CaptureDirectory, ThreeSecondsTwiceAreIdenticalWithTheModuleSoundAndAFadeIn) {
    // The process id in the name keeps concurrent test runs from sharing a folder.
    const fs::path root = fs::temp_directory_path() / ("zemb-capture-e2e-" + std::to_string(::getpid()));
    fs::create_directories(root);
    std::vector<test::CommandResult> results;
    // Two captures with the same arguments into sibling folders a and b, compared below for
    // determinism.
    for (const char* name : {"a", "b"})
        results.push_back(runCommand(builtProgram("zemb") + " --capture " + (root / name).string() + " --seconds " +
                                     std::to_string(kSeconds) + " --fps " + std::to_string(kFps)));
    for (const auto& r : results) ASSERT_EQ(r.exitCode, 0) << r.err;

    // The requested length, progress on stderr, the output path last on stdout.
    int frames = 0;
    // The comparison yields a bool that adds 0 or 1, so only .png entries are counted and
    // music.wav is left out.
    for (const auto& entry : fs::directory_iterator(root / "a")) frames += entry.path().extension() == ".png";
    EXPECT_EQ(frames, kFps * kSeconds);
    EXPECT_NE(results[0].err.find("real time"), std::string::npos);
    // The program prints the output folder as the last line of stdout, so the end of stdout must
    // equal the path plus a newline.
    const std::string path = (root / "a").string() + "\n";
    ASSERT_GE(results[0].out.size(), path.size());
    EXPECT_EQ(results[0].out.substr(results[0].out.size() - path.size()), path);

    // Bit-identical frames and sound.
    for (int i = 0; i < kFps * kSeconds; ++i) {
        char name[32];
        // Frames are numbered from 0 with five zero-padded digits: frame_00000.png to
        // frame_00044.png here.
        std::snprintf(name, sizeof name, "frame_%05d.png", i);
        ASSERT_EQ(fnv1a(slurp(root / "a" / name)), fnv1a(slurp(root / "b" / name))) << name;
    }
    const std::string wav = slurp(root / "a" / "music.wav");
    EXPECT_EQ(wav, slurp(root / "b" / "music.wav"));
    // A plain 44-byte WAV header, as the format describes it: three seconds of
    // 16-bit stereo at 44,100 frames a second are 529,200 = 0x81330 data bytes.
    const unsigned char header[44] = {'R', 'I', 'F', 'F', 0x54, 0x13, 0x08, 0x00,  // 36 + data bytes
                                      'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                      1, 0, 2, 0,                                 // PCM, stereo
                                      0x44, 0xAC, 0x00, 0x00, 0x10, 0xB1, 0x02, 0x00,  // 44,100; 176,400 a second
                                      4, 0, 16, 0,                                // 4-byte frames of 16 bits
                                      'd', 'a', 't', 'a', 0x30, 0x13, 0x08, 0x00};
    // 529200 is 3 s × 44100 frames × 4 bytes (two 16-bit channels), following the 44-byte header.
    ASSERT_EQ(wav.size(), 44u + 529200u);
    EXPECT_EQ(wav.substr(0, 44), std::string(reinterpret_cast<const char*>(header), 44));

    // The sound is the module rendered by zembtool for exactly as long.
    const std::string captured = wavData(wav);
    // The data chunk alone: 44100 × 3 × 4 = 529200 bytes, the size the header states.
    EXPECT_EQ(captured.size(), 44100u * kSeconds * 4);
    // The reference render goes into the same temporary root and lasts the same number of seconds.
    const std::string rendered = wavData(toolRender(root, kSeconds));
    ASSERT_EQ(captured.size(), rendered.size());
    // EXPECT_TRUE on == rather than EXPECT_EQ keeps a mismatch from printing half a megabyte of
    // samples.
    EXPECT_TRUE(captured == rendered);
    // Two identical all-zero renders would also match, so at least one nonzero byte is required.
    EXPECT_NE(captured.find_first_not_of('\0'), std::string::npos) << "music, not silence";

    // The fade-in: the first frame is black, the frame at 1.0 s is not.
    EXPECT_EQ(brightest(root / "a" / "frame_00000.png"), 0);
    char oneSecond[32];
    // Frame number kFps, 15 here, is the frame shown at 1.0 s.
    std::snprintf(oneSecond, sizeof oneSecond, "frame_%05d.png", kFps);
    // Above 40 on the 0 to 255 scale, so a nearly black frame fails as well.
    EXPECT_GT(brightest(root / "a" / oneSecond), 40);
    // Reached only when no ASSERT failed; a failed ASSERT returns early and leaves the folder in
    // place.
    fs::remove_all(root);
}

// A capture that starts at part P, S seconds in, has the music from (P - 1) x 12.5 + S
// seconds on: the slice of the module rendered from its start.
TEST(CaptureDirectory, AnExcerptHasTheMusicOfItsFirstFrame) {
    const fs::path root = fs::temp_directory_path() / ("zemb-capture-excerpt-" + std::to_string(::getpid()));
    fs::create_directories(root);
    constexpr int kExcerptSeconds = 1;
    struct Case {
        int part;
        const char* startTime;
        double musicSeconds;
    };
    // Music offsets follow (P - 1) × 12.5 + S: part 3 at 1.25 s is 2 × 12.5 + 1.25 = 26.25 s, part
    // 1 at 0.7 s is simply 0.7 s.
    const Case cases[] = {{2, "0", 12.5}, {3, "1.25", 26.25}, {1, "0.7", 0.7}};
    // One 28-second render covers the latest excerpt, which ends at 26.25 + 1 = 27.25 s.
    const std::string rendered = wavData(toolRender(root, 28));
    for (const Case& c : cases) {
        const fs::path out = root / ("part" + std::to_string(c.part));
        const auto r = runCommand(builtProgram("zemb") + " --capture " + out.string() + " --start-part " +
                                  std::to_string(c.part) + " --start-time " + c.startTime + " --seconds " +
                                  std::to_string(kExcerptSeconds) + " --fps 10 --size 320x240");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string captured = wavData(slurp(out / "music.wav"));
        ASSERT_EQ(captured.size(), 44100u * kExcerptSeconds * 4) << c.part;
        // The excerpt's byte offset in the render: 26.25 s is 1157625 frames, so 4630500 bytes;
        // llround turns 0.7 × 44100, which floating point need not give exactly, into 30870
        // frames.
        const auto first = static_cast<std::size_t>(std::llround(c.musicSeconds * 44100.0)) * 4;
        ASSERT_GE(rendered.size(), first + captured.size());
        EXPECT_TRUE(captured == rendered.substr(first, captured.size())) << "part " << c.part << " at " << c.startTime;
        // Rules out a capture that ignores the start options and plays the music from its
        // beginning.
        EXPECT_FALSE(captured == rendered.substr(0, captured.size())) << "not the music's start";
    }
    fs::remove_all(root);
}

// Width and height of a PNG file from its header; 0 x 0 when unreadable.
std::pair<int, int> pngSize(const fs::path& path) {
    const std::string bytes = slurp(path);
    // A PNG starts with an 8-byte signature, then the first chunk's 4-byte length and its type,
    // which must be IHDR; width and height follow at bytes 16 and 20.
    if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0) return {0, 0};
    // Reads a big-endian 32-bit word, as PNG stores its numbers; each byte is cast to uint8_t
    // first so a char above 127 does not sign-extend.
    auto word = [&](std::size_t at) {
        return int(std::uint8_t(bytes[at])) << 24 | int(std::uint8_t(bytes[at + 1])) << 16 |
               int(std::uint8_t(bytes[at + 2])) << 8 | int(std::uint8_t(bytes[at + 3]));
    };
    return {word(16), word(20)};
}

// Every argument error here must give status 2, exactly one stderr line starting "zemb: ", nothing
// on stdout and no output folder.
TEST(CaptureSize, BadSizesAndFactorsExitWithTwoAndOneLine) {
    const fs::path out = fs::temp_directory_path() / ("zemb-bad-size-" + std::to_string(::getpid()));
    const std::string capture = " --capture " + out.string();
    // The last four give capture options without --capture, which is refused as well; the others
    // pair a capture with a malformed, out-of-range or conflicting value.
    const std::vector<std::string> bad = {
        capture + " --size 641x480",     capture + " --size 640x481",   capture + " --size 318x240",
        capture + " --size 320x238",     capture + " --size 7682x4320", capture + " --size 7680x4322",
        capture + " --size 640",         capture + " --size x480",      capture + " --size 640x480x2",
        capture + " --size -640x480",    capture + " --size 0x0",       capture + " --size ''",
        capture + " --supersample 5",    capture + " --supersample 0",  capture + " --supersample two",
        capture + " --msaa 17",          capture + " --msaa 0",         capture + " --render-size 1280x720",
        capture + " --size 7680x4320 --supersample 2",  // a 15360 x 8640 picture is beyond the renderer
        capture + " --mode 800x600 --size 1280x720",
        " --size 1280x720",              " --supersample 2",            " --render-size 0x480",
        " --render-size wide",
    };
    for (const std::string& args : bad) {
        const auto r = runCommand(builtProgram("zemb") + args);
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << "\n" << r.err;
        EXPECT_EQ(r.err.rfind("zemb: ", 0), 0u) << r.err;
        EXPECT_TRUE(r.out.empty()) << args;
        EXPECT_FALSE(fs::exists(out)) << args;
    }
}

// A handful of supersampled 1920 x 1080 frames, twice: the same bytes.
TEST(CaptureSize, SupersampledFullHdFramesAreDeterministic) {
    const fs::path root = fs::temp_directory_path() / ("zemb-capture-hd-" + std::to_string(::getpid()));
    // Matches the run below: 3 frames a second for 1 second.
    constexpr int kFrames = 3;
    fs::create_directories(root);  // a capture creates only the last folder level
    for (const char* name : {"a", "b"}) {
        const auto r = runCommand(builtProgram("zemb") + " --capture " + (root / name).string() +
                                  " --size 1920x1080 --supersample 2 --fps 3 --seconds 1 --start-part 2");
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    for (int i = 0; i < kFrames; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%05d.png", i);
        // The written size is the requested one, not the doubled 3840 × 2160 that supersampling
        // renders.
        EXPECT_EQ(pngSize(root / "a" / name), (std::pair{1920, 1080})) << name;
        ASSERT_EQ(fnv1a(slurp(root / "a" / name)), fnv1a(slurp(root / "b" / name))) << name;
    }
    EXPECT_GT(brightest(root / "a" / "frame_00002.png"), 40) << "part 2 shows a picture";
    EXPECT_EQ(slurp(root / "a" / "music.wav"), slurp(root / "b" / "music.wav"));
    fs::remove_all(root);
}

TEST(CaptureSize, MultisampledSmallFramesComeAtTheirSize) {
    const fs::path root = fs::temp_directory_path() / ("zemb-capture-msaa-" + std::to_string(::getpid()));
    // Two frames over one second of part 3; the second one, frame_00001, is checked.
    const auto r = runCommand(builtProgram("zemb") + " --capture " + root.string() +
                              " --size 320x240 --msaa 4 --fps 2 --seconds 1 --start-part 3");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(pngSize(root / "frame_00001.png"), (std::pair{320, 240}));
    EXPECT_GT(brightest(root / "frame_00001.png"), 40);
    fs::remove_all(root);
}

TEST(CaptureMp4, WithoutFfmpegFailsAtOnceWithAClearMessage) {
    const fs::path out = fs::temp_directory_path() / ("zemb-no-ffmpeg-" + std::to_string(::getpid()) + ".mp4");
    // With PATH pointing at a folder that does not exist, ffmpeg cannot be found; status 1 marks a
    // run-time failure, unlike the 2 of argument errors.
    const auto r = runCommand("PATH=/nonexistent " + builtProgram("zemb") + " --capture " + out.string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("needs the ffmpeg program"), std::string::npos) << r.err;
    // No "building" text in stderr shows that the run stopped before any work began.
    EXPECT_EQ(r.err.find("building"), std::string::npos) << "fails before any work";
    EXPECT_FALSE(fs::exists(out));
}

TEST(CaptureMp4, MakesAVideoWithPictureAndSound) {
    // make test installs ffmpeg (scripts/install-deps.sh): without it this fails rather than skips.
    ASSERT_EQ(runCommand("command -v ffmpeg && command -v ffprobe").exitCode, 0) << "ffmpeg is not installed";
    // The folder itself is created here, but not its "sub" level, which the capture must make.
    const fs::path dir = fs::temp_directory_path() / ("zemb-mp4-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path out = dir / "sub" / "demo.mp4";  // "sub", the last level, is created
    const std::string clip = " --seconds 1 --fps 10 --start-part 2";
    // The captured clip is 10 frames over one second from the start of part 2.
    const auto r = runCommand(builtProgram("zemb") + " --capture " + out.string() + clip);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // ffprobe prints one comma-separated line per stream; 1.000000 is the one requested second,
    // for the picture and for the sound.
    const auto probe = runCommand("ffprobe -v error -show_entries stream=codec_name,pix_fmt,duration -of csv=p=0 " +
                                  out.string());
    EXPECT_NE(probe.out.find("h264,yuv420p,1.000000"), std::string::npos) << probe.out;
    EXPECT_NE(probe.out.find("aac,1.000000"), std::string::npos) << probe.out;

    // The pictures are the frames' own, colours and rows in place: against the
    // same second captured as PNG frames (46 dB here; U and V swapped give 32).
    const fs::path frames = dir / "frames";
    // The same clip captured as PNG frames into dir/frames, the reference for the video's
    // pictures.
    ASSERT_EQ(runCommand(builtProgram("zemb") + " --capture " + frames.string() + clip).exitCode, 0);
    // The psnr filter compares the video with the PNG sequence read at 10 fps; the frames are
    // converted to yuv420p first so both inputs share the video's pixel format, and the report
    // goes to stderr.
    const auto psnr = runCommand("ffmpeg -hide_banner -nostats -i " + out.string() + " -framerate 10 -i " +
                                 (frames / "frame_%05d.png").string() +
                                 " -lavfi '[1]format=yuv420p[f];[0][f]psnr' -f null -");
    const std::size_t at = psnr.err.find("average:");
    ASSERT_NE(at, std::string::npos) << psnr.err;
    // The number right after "average:" (8 characters) is the mean PSNR in dB; 40 lies between the
    // 46 of a correct video and the 32 of swapped chroma planes.
    EXPECT_GT(std::atof(psnr.err.c_str() + at + 8), 40.0) << psnr.err;
    fs::remove_all(dir);
}

// A fresh folder under the temporary directory, removed at the end of the test.
struct ScratchFolder {
    // The name holds the process id and the running test's name, so each test gets its own folder;
    // the member is initialised before the constructor body, which uses it, runs.
    fs::path path = fs::temp_directory_path() / ("zemb-capture-paths-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ScratchFolder() {
        // Leftovers of an earlier run under the same name are cleared first, so each test starts
        // from an empty folder.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchFolder() { fs::remove_all(path); }
};

std::string capture(const std::string& out, const std::string& more = "") {
    // 0.4 s at 5 fps makes two frames, short enough for the path checks; the extra options go
    // last.
    return builtProgram("zemb") + " --capture " + out + " --seconds 0.4 --fps 5 " + more;
}

// Destination problems are run-time errors, status 1, and must be found before rendering starts.
TEST(CapturePaths, BadDestinationsAreRefusedBeforeAnyRendering) {
    ScratchFolder scratch;
    struct Case {
        std::string out;
        std::string message;
    } cases[] = {
        {(scratch.path / "frames.txt").string(), "not '.txt'"},
        {(scratch.path / "no" / "such" / "x").string(), "does not exist"},
        {(scratch.path / "no" / "such" / "x.mp4").string(), "does not exist"},
        {"/proc/zemb-capture-test.mp4", "cannot write in /proc"},
        {"/proc/zemb-capture-test", "cannot make the folder"},
    };
    for (const Case& c : cases) {
        const auto r = runCommand(capture(c.out));
        EXPECT_EQ(r.exitCode, 1) << c.out;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.out << ": " << r.err;
        EXPECT_EQ(r.err.find("building"), std::string::npos) << c.out << ": fails before any work";
    }
    // None of the refused destinations left a file or folder behind in the scratch folder.
    EXPECT_TRUE(fs::is_empty(scratch.path)) << "nothing was created";
}

TEST(CapturePaths, AFolderWithFilesNeedsForceWhichReplacesOnlyOurFrames) {
    ScratchFolder scratch;
    const fs::path out = scratch.path / "frames";
    fs::create_directories(out);
    std::ofstream(out / "notes.txt") << "keep me";
    std::ofstream(out / "frame_00099.png") << "stale";
    // A folder that already holds files is refused without --force, and its contents are left as
    // they were.
    auto r = runCommand(capture(out.string()));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(out / "frame_00099.png"));

    // With --force the capture removes its own earlier frames, such as frame_00099.png, and keeps
    // other files.
    r = runCommand(capture(out.string(), "--force"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(fs::exists(out / "frame_00099.png")) << "the stale frame of the earlier run is gone";
    EXPECT_TRUE(fs::exists(out / "notes.txt")) << "files that are not ours stay";
    EXPECT_TRUE(fs::exists(out / "frame_00001.png"));
    EXPECT_FALSE(fs::exists(out / "frame_00002.png")) << "0.4 s at 5 fps is two frames";
}

// Starts a long capture, waits for its fourth frame, sends `signal`, reports "exit=N".
std::string interruptedCapture(const std::string& out, const fs::path& watch, const char* signal,
                               const std::string& env = "") {
    // The capture runs in the background; the loop polls every 0.1 s, at most 600 times (60 s),
    // for the watched path, then signals the process and echoes the status that wait returns.
    // Paths must not contain a single quote, since the whole script is wrapped in single quotes.
    const std::string script = "( " + env + " " + builtProgram("zemb") + " --capture " + out +
                               " --seconds 100 --fps 30 >/dev/null 2>/dev/null & pid=$!; "
                               "n=0; until [ -e " + watch.string() + " ] || [ $n -ge 600 ]; do sleep 0.1; n=$((n+1)); done; "
                               "kill -" + signal + " $pid; wait $pid; echo exit=$? )";
    // timeout kills the shell after 120 s if the capture never ends, so a hung capture cannot
    // stall the test run.
    return runCommand("timeout -s KILL 120 sh -c '" + script + "'").out;
}

TEST(CaptureSignals, CtrlCKeepsTheCompleteFramesAndNoPartialFile) {
    ScratchFolder scratch;
    const fs::path out = scratch.path / "frames";
    // frame_00003.png is the fourth frame, so at least four frames were written when the signal
    // came.
    const std::string result = interruptedCapture(out.string(), out / "frame_00003.png", "INT");
    // 130 is 128 + 2, the status a shell gives for SIGINT.
    EXPECT_NE(result.find("exit=130"), std::string::npos) << result;
    int frames = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        const std::string name = entry.path().filename().string();
        // Only complete frames and music.wav may remain; any other name, such as a partial file,
        // fails.
        EXPECT_TRUE(name == "music.wav" || (name.rfind("frame_", 0) == 0 && entry.path().extension() == ".png"))
            << "left behind: " << name;
        frames += entry.path().extension() == ".png";
    }
    EXPECT_GE(frames, 4);
    // 100 s at 30 fps would be 3000 frames.
    EXPECT_LT(frames, 3000) << "stopped well before the end";
}

TEST(CaptureSignals, SigtermDuringAnMp4CaptureLeavesNothing) {
    // The mp4 path needs ffmpeg; without it this test fails rather than skips.
    ASSERT_EQ(runCommand("command -v ffmpeg").exitCode, 0) << "ffmpeg is not installed";
    ScratchFolder scratch;
    const fs::path tmp = scratch.path / "tmp";
    fs::create_directories(tmp);
    const fs::path out = scratch.path / "video" / "demo.mp4";
    // The temporary folder holds the video stream once frames flow (a glob the shell expands).
    const std::string result =
        interruptedCapture(out.string(), tmp / "zemb-capture-*" / "video.mp4", "TERM", "TMPDIR=" + tmp.string());
    // 143 is 128 + 15, the shell's status for SIGTERM.
    EXPECT_NE(result.find("exit=143"), std::string::npos) << result;
    EXPECT_TRUE(fs::is_empty(tmp)) << "the temporary folder is removed";
    // The video folder must exist, since is_empty throws on a path that does not exist: the
    // capture made it and left it empty.
    EXPECT_TRUE(fs::is_empty(scratch.path / "video")) << "no partial video under any name";
}

// Counts in the capture's messages read "1 frame", "2 frames", "1 entry", "2 entries".
TEST(CaptureMessages, CountsTakeTheSingularForOne) {
    ScratchFolder scratch;
    const struct {
        const char* folder;
        const char* timing;
        const char* said;
    } captures[] = {{"one", "--seconds 0.2 --fps 5", "captured 1 frame ("},
                    {"two", "--seconds 0.4 --fps 5", "captured 2 frames ("}};
    // 0.2 s at 5 fps is one frame and 0.4 s is two, covering both forms of the word.
    for (const auto& c : captures) {
        const fs::path out = scratch.path / c.folder;
        const auto r = runCommand(builtProgram("zemb") + " --capture " + out.string() + " " + c.timing);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
    const struct {
        std::vector<const char*> files;
        const char* said;
    } folders[] = {{{"a.txt"}, "(1 entry)"}, {{"a.txt", "b.txt"}, "(2 entries)"}};
    // A folder holding one or two files is refused, and the message counts the entries it found.
    for (const auto& c : folders) {
        const fs::path out = scratch.path / ("full" + std::to_string(c.files.size()));
        fs::create_directories(out);
        for (const char* name : c.files) std::ofstream(out / name) << "x";
        const auto r = runCommand(capture(out.string()));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace zemb
