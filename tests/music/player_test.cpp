// The module player and its audio thread, on the null and capture outputs:
// start and stop, the status, and capture giving exactly the rendered music.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "music/player.h"
#include "music/render.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/capture_audio.h"
#include "platform/clock/clock.h"
#include "music_fixture.h"

namespace zemb::test {
namespace {

// Two channels of notes on a looping sample, a few rows long, fast tempo.
std::vector<std::uint8_t> busyModule() {
    // Speed 2 at 150 BPM, and the order list plays pattern 0 twice, so 32 rows in all.
    XmModule m;
    m.channels = 2;
    m.tempo = 2;
    m.bpm = 150;
    m.orders = {0, 0};
    m.patterns.resize(1);
    m.patterns[0].rows = 16;
    for (int r = 0; r < 16; ++r) {
        // at(row, channel, channel count): channel 0 has a note on every row, rising one step per
        // row from 40 to 55, all on instrument 1.
        m.patterns[0].at(r, 0, 2) = {static_cast<std::uint8_t>(40 + r), 1, 0, 0, 0};
        // Channel 1 plays only on rows 0, 3, 6, 9, 12 and 15, with note 30 + row and an effect in
        // the cell.
        if (r % 3 == 0) m.patterns[0].at(r, 1, 2) = {static_cast<std::uint8_t>(30 + r), 1, 0, 0x8, 0x40};
    }
    std::vector<int> values(256);
    // The values step by 7 and wrap at 200, so they stay within -100..99: -100, -93, and so on,
    // until i = 29 gives 203 % 200 - 100 = -97.
    for (int i = 0; i < 256; ++i) values[static_cast<size_t>(i)] = (i * 7) % 200 - 100;
    m.instruments.push_back(simpleInstrument(values, 2, 16, 200));
    return writeXm(m);
}

// Polls about once a millisecond on the real steady clock, not the virtual one. It returns false
// once the deadline has passed with the condition still false, and returns at once if the
// condition already holds. The audio thread runs on its own, so the tests wait on its visible
// status rather than assume it has caught up.
template <typename Condition>
bool waitFor(Condition condition, int timeoutMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class ModulePlayerThreads : public MusicTest {
protected:
    // Put the shared output choice and clock back before the base fixture's teardown, so a Null or
    // Capture output or a virtual clock chosen by one test never carries into the next.
    void TearDown() override {
        selectAudioOutput(AudioOutputKind::Automatic);
        useRealClock();
        MusicTest::TearDown();
    }
};

TEST_F(ModulePlayerThreads, StartsAndStopsOnTheNullOutput) {
    const std::vector<std::uint8_t> bytes = busyModule();
    selectAudioOutput(AudioOutputKind::Null);
    // The virtual clock starts at 1000 ms and moves only when the test sets it, so the amount of
    // audio due at each step is exact.
    useVirtualClock(1000);
    for (int round = 0; round < 3; ++round) {
        ModulePlayer player(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        ASSERT_TRUE(player.song()) << player.loadError();
        ASSERT_TRUE(player.outputOpened());
        player.start();
        EXPECT_TRUE(playbackStatus().playing);
        // Each round moves the clock 30 ms past the previous setting. That is 1323 frames at 44100
        // Hz, more than one 884-frame block.
        setVirtualClockMs(1000 + 30 * (round + 1));  // into block 1 or later
        EXPECT_TRUE(waitFor([] { return playbackStatus().framesPlayed >= 884; }));
        // Every round's player is destroyed at the closing brace while its thread is still
        // running.
        if (round == 1) player.start();  // a second start stops, rewinds and starts again
    }
    EXPECT_TRUE(audioThreadDone());
    EXPECT_FALSE(playbackStatus().playing);
}

// Players are started and destroyed at once on the real clock, possibly before their thread has
// played anything. Destruction must still leave no thread behind.
TEST_F(ModulePlayerThreads, StopRightAfterStartWaitsForTheThread) {
    const std::vector<std::uint8_t> bytes = busyModule();
    selectAudioOutput(AudioOutputKind::Null);
    for (int i = 0; i < 5; ++i) {
        ModulePlayer player(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        player.start();
    }
    EXPECT_TRUE(audioThreadDone());
}

TEST_F(ModulePlayerThreads, CaptureWritesExactlyTheRenderedMusic) {
    const std::vector<std::uint8_t> bytes = busyModule();
    const std::string path = std::string(ZEMB_BINARY_DIR) + "/music_capture_test.wav";
    constexpr int kMs = 2600;  // more than one pass of the 2 s ring
    selectAudioOutput(AudioOutputKind::Capture, path);
    useVirtualClock(0);
    {
        ModulePlayer player(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        ASSERT_TRUE(player.outputOpened());
        player.start();
        for (int ms = 10; ms <= kMs; ms += 10) {
            setVirtualClockMs(ms);
            // These are the bytes due by the clock: 441 frames per 10 ms and 4 bytes per stereo
            // 16-bit frame. At 10 ms that is 1764 bytes, and at 2600 ms it is 458640.
            const std::uint64_t expected = std::uint64_t{441} * ms / 10 * 4;
            // The check is exact equality, so the capture may hold neither more nor less than the
            // clock allows.
            ASSERT_TRUE(waitFor([&] { return capturedAudioBytes() == expected; })) << ms;
        }
    }
    // The file is read only after the player's scope has closed. A 44-byte WAV header comes before
    // the samples.
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(wav.size(), 44u + 441u * kMs / 10 * 4);
    std::remove(path.c_str());

    // Renders the same module offline from its start, whole blocks at a time, then cuts the result
    // to the captured length for a byte-for-byte comparison.
    SongPtr song = loadBytes(bytes);
    ASSERT_TRUE(beginRender(*song));
    std::vector<char> rendered;
    while (rendered.size() < wav.size() - 44) {
        const auto* block = reinterpret_cast<const char*>(renderBlock());
        rendered.insert(rendered.end(), block, block + renderBlockFrames() * 4);
    }
    endRender();
    rendered.resize(wav.size() - 44);
    EXPECT_TRUE(std::equal(rendered.begin(), rendered.end(), wav.begin() + 44));
    size_t nonzero = 0;
    for (char c : rendered) nonzero += c != 0;
    // More than half the bytes must be non-zero, so two silent streams cannot pass the comparison.
    EXPECT_GT(nonzero, rendered.size() / 2);
}

// The rendered music from frame `first` on, `bytes` long.
std::vector<char> renderedFrom(const std::vector<std::uint8_t>& bytes, std::size_t first, std::size_t length) {
    // Renders whole blocks until first * 4 + length bytes exist, then slices them. For example,
    // first = 1 with 52920 bytes needs 52924 bytes, which 15 blocks of 3536 bytes cover. A module
    // that fails to load or to begin rendering gives an empty vector.
    SongPtr song = loadBytes(bytes);
    std::vector<char> rendered;
    if (!song || !beginRender(*song)) return rendered;
    while (rendered.size() < first * 4 + length) {
        const auto* block = reinterpret_cast<const char*>(renderBlock());
        rendered.insert(rendered.end(), block, block + renderBlockFrames() * 4);
    }
    endRender();
    return {rendered.begin() + static_cast<std::ptrdiff_t>(first * 4),
            rendered.begin() + static_cast<std::ptrdiff_t>(first * 4 + length)};
}

// A seek to any frame, inside a block or on its edge: the file starts with that very frame.
TEST_F(ModulePlayerThreads, CaptureFromASeekStartsAtTheFrameAskedFor) {
    const std::vector<std::uint8_t> bytes = busyModule();
    const std::string path = std::string(ZEMB_BINARY_DIR) + "/music_seek_capture_test.wav";
    constexpr int kMs = 300;
    // 300 ms at 441 frames per 10 ms is 13230 frames, or 52920 bytes.
    constexpr std::size_t kBytes = 441u * kMs / 10 * 4;
    struct Case {
        std::size_t frame;
        const char* what;
    };
    // Frame 884 is the first frame of block 1, 3169 lies inside block 3, and 89283 is the last
    // frame of block 100.
    for (const Case c : {Case{0, "the start"}, Case{1, "one frame in"}, Case{884, "a block's edge"},
                         Case{884 * 3 + 517, "inside a block"}, Case{884 * 100 + 883, "a block's last frame, past a ring"}}) {
        // The output and the clock are set again for each case, since every player writes the same
        // path and each seek starts at clock 0.
        selectAudioOutput(AudioOutputKind::Capture, path);
        useVirtualClock(0);
        {
            ModulePlayer player(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            ASSERT_TRUE(player.outputOpened());
            player.startAt(static_cast<double>(c.frame) / 44100.0);
            setVirtualClockMs(kMs);
            ASSERT_TRUE(waitFor([] { return capturedAudioBytes() == kBytes; })) << c.what;
            // framesPlayed counts from the seek, not from the song's start, so it is 13230 in
            // every case.
            EXPECT_TRUE(waitFor([] { return playbackStatus().framesPlayed == kBytes / 4; })) << c.what;
        }
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        std::remove(path.c_str());
        ASSERT_EQ(wav.size(), 44u + kBytes) << c.what;
        const std::vector<char> rendered = renderedFrom(bytes, c.frame, kBytes);
        ASSERT_EQ(rendered.size(), kBytes);
        EXPECT_TRUE(std::equal(rendered.begin(), rendered.end(), wav.begin() + 44)) << c.what;
    }
}

TEST_F(ModulePlayerThreads, WithoutAnOutputStartDoesNothing) {
    installFileCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
    // With every file callback null, opening the output fails, and the block size the fixture
    // configured is left in place.
    EXPECT_FALSE(openOutput(44100));  // no file operations: fails before the device
    EXPECT_EQ(mixerConfig().blockFrames, 884);  // configured by the fixture, not by openOutput
    // After the reset, starting is refused and nothing plays, yet stopping still reports success;
    // a null song is refused as well.
    resetMixer();
    SongPtr song = loadBytes(busyModule());
    ASSERT_TRUE(song);
    EXPECT_FALSE(startPlayback(song.get()));  // block size 0: nothing to divide by
    EXPECT_FALSE(playbackStatus().playing);
    EXPECT_TRUE(stopPlayback(song.get()));
    EXPECT_FALSE(startPlayback(nullptr));
}

TEST_F(ModulePlayerThreads, ABrokenModuleLeavesThePlayerSilent) {
    // 100 copies of one byte fail the identification check, so the player holds no song and start
    // leaves the status stopped.
    const std::vector<std::uint8_t> junk(100, 0x41);
    selectAudioOutput(AudioOutputKind::Null);
    ModulePlayer player(junk.data(), static_cast<std::uint32_t>(junk.size()));
    EXPECT_EQ(player.song(), nullptr);
    EXPECT_EQ(player.loadError(), "not an XM module: wrong identification text");
    player.start();
    EXPECT_FALSE(playbackStatus().playing);
}

}  // namespace
}  // namespace zemb::test
