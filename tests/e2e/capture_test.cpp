// zemb --capture end to end: determinism, the sound against a straight render
// of the module, the fade-in, and the .mp4 path with and without ffmpeg.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/embedded.h"
#include "music/loader.h"
#include "music/memory_file.h"
#include "music/render.h"
#include "support/run_command.h"

namespace zemb {
namespace {

namespace fs = std::filesystem;
using test::builtProgram;
using test::runCommand;

constexpr int kFps = 15;
constexpr int kSeconds = 3;

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

// The PCM bytes of a WAV file's data chunk.
std::string wavData(const std::string& wav) {
    std::size_t pos = 12;
    while (pos + 8 <= wav.size()) {
        std::uint32_t size = 0;
        std::memcpy(&size, wav.data() + pos + 4, 4);
        if (wav.compare(pos, 4, "data") == 0) return wav.substr(pos + 8, size);
        pos += 8 + size + (size & 1);
    }
    return {};
}

// Largest channel value of any pixel of a PNG file (0: all black).
int brightest(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return -1;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return -1;
    int max = 0;
    for (png_byte b : pixels) max = std::max<int>(max, b);
    return max;
}

// The first `frames` sample frames of the embedded module as the player mixes it.
std::string moduleRender(std::size_t frames) {
    setModuleSource(embeddedModule, static_cast<std::int32_t>(embeddedModuleLength));
    installMemoryFileCallbacks();
    Song* song = loadSong("module");
    if (!song || !beginRender(*song)) return {};
    std::string pcm;
    while (pcm.size() < frames * 4) {
        const std::int16_t* block = renderBlock();
        pcm.append(reinterpret_cast<const char*>(block), static_cast<std::size_t>(renderBlockFrames()) * 4);
    }
    endRender();
    freeSong(song);
    pcm.resize(frames * 4);
    return pcm;
}

class CaptureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = fs::temp_directory_path() / ("zemb-capture-e2e-" + std::to_string(::getpid()));
        fs::create_directories(root_);
        for (const char* name : {"a", "b"}) {
            const auto r = runCommand(builtProgram("zemb") + " --capture " + (root_ / name).string() +
                                      " --seconds " + std::to_string(kSeconds) + " --fps " + std::to_string(kFps));
            results_.push_back(r);
        }
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }

    static inline fs::path root_;
    static inline std::vector<test::CommandResult> results_;
};

TEST_F(CaptureTest, RunsToTheRequestedLengthAndExits0) {
    for (const auto& r : results_) ASSERT_EQ(r.exitCode, 0) << r.err;
    int frames = 0;
    for (const auto& entry : fs::directory_iterator(root_ / "a")) frames += entry.path().extension() == ".png";
    EXPECT_EQ(frames, kFps * kSeconds);
    EXPECT_TRUE(fs::exists(root_ / "a" / "frame_00000.png"));
    EXPECT_TRUE(fs::exists(root_ / "a" / "frame_00044.png"));
    EXPECT_EQ(wavData(slurp(root_ / "a" / "music.wav")).size(), 44100u * kSeconds * 4);
    EXPECT_NE(results_[0].err.find("real time"), std::string::npos) << "progress and speed on stderr";
    const std::string path = (root_ / "a").string() + "\n";
    ASSERT_GE(results_[0].out.size(), path.size());
    EXPECT_EQ(results_[0].out.substr(results_[0].out.size() - path.size()), path) << "the output path last on stdout";
}

TEST_F(CaptureTest, TwoRunsGiveIdenticalFramesAndSound) {
    for (int i = 0; i < kFps * kSeconds; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%05d.png", i);
        ASSERT_EQ(fnv1a(slurp(root_ / "a" / name)), fnv1a(slurp(root_ / "b" / name))) << name;
    }
    EXPECT_EQ(slurp(root_ / "a" / "music.wav"), slurp(root_ / "b" / "music.wav"));
}

TEST_F(CaptureTest, SoundIsTheModuleRenderOfTheSameLength) {
    const std::string captured = wavData(slurp(root_ / "a" / "music.wav"));
    const std::string rendered = moduleRender(44100u * kSeconds);
    ASSERT_EQ(captured.size(), rendered.size());
    EXPECT_TRUE(captured == rendered);
    EXPECT_NE(captured.find_first_not_of('\0'), std::string::npos) << "music, not silence";
}

TEST_F(CaptureTest, FirstFrameIsBlackAndOneSecondInIsNot) {
    EXPECT_EQ(brightest(root_ / "a" / "frame_00000.png"), 0) << "fade-in starts at black";
    EXPECT_GT(brightest(root_ / "a" / "frame_00015.png"), 40);
}

TEST(CaptureMp4, WithoutFfmpegFailsAtOnceWithAClearMessage) {
    const fs::path out = fs::temp_directory_path() / ("zemb-no-ffmpeg-" + std::to_string(::getpid()) + ".mp4");
    const auto r = runCommand("PATH=/nonexistent " + builtProgram("zemb") + " --capture " + out.string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("needs the ffmpeg program"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("building"), std::string::npos) << "fails before any work";
    EXPECT_FALSE(fs::exists(out));
}

TEST(CaptureMp4, MakesAVideoWithPictureAndSound) {
    if (runCommand("command -v ffmpeg && command -v ffprobe").exitCode != 0)
        GTEST_SKIP() << "ffmpeg is not installed";
    const fs::path dir = fs::temp_directory_path() / ("zemb-mp4-" + std::to_string(::getpid()));
    const fs::path out = dir / "sub" / "demo.mp4";
    const auto r = runCommand(builtProgram("zemb") + " --capture " + out.string() + " --seconds 1 --fps 10");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto probe = runCommand("ffprobe -v error -show_entries stream=codec_name,pix_fmt -of csv=p=0 " +
                                  out.string());
    EXPECT_NE(probe.out.find("h264,yuv420p"), std::string::npos) << probe.out;
    EXPECT_NE(probe.out.find("aac"), std::string::npos) << probe.out;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace zemb
