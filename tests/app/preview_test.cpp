// The preview's keys and music position, and the watcher that reads edited
// content files on its own thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "app/preview/preview.h"
#include "app/run/content_watcher.h"
#include "app/runtime/demo_runtime.h"
#include "content/embedded.h"
#include "platform/clock/clock.h"
#include "platform/d3d/trace_device.h"

namespace zemb {
namespace {

namespace fs = std::filesystem;

// Every key mapped to an action is listed, plus three keys (space, escape, X) that must give None.
TEST(PreviewKeys, EachKeyHasItsAction) {
    const std::pair<int, PreviewAction> keys[] = {
        {'P', PreviewAction::Pause},        {kKeyLeft, PreviewAction::SeekBack},
        {kKeyRight, PreviewAction::SeekForward}, {kKeyUp, PreviewAction::PreviousPart},
        {kKeyDown, PreviewAction::NextPart}, {'L', PreviewAction::Loop},
        {'R', PreviewAction::Restart},      {'G', PreviewAction::Gamma},
        {'T', PreviewAction::Status},       {kKeySpace, PreviewAction::None},
        {kKeyEscape, PreviewAction::None},   {'X', PreviewAction::None},
    };
    for (const auto& [key, action] : keys) EXPECT_EQ(previewActionFor(key), action) << key;
}

// The part index is 0-based and the clock counts two units a second: (2, 4.0) gives 2 × 12.5 + 4 /
// 2 = 27, and (5, 24.0) gives 62.5 + 12 = 74.5. The clock value -1 gives 12.5, not 12.0, so a
// negative clock counts as 0.
TEST(PreviewMusic, EachPartStartsTwelveAndAHalfSecondsOn) {
    EXPECT_DOUBLE_EQ(musicSecondsAtClock(0, 0.0f), 0.0);
    EXPECT_DOUBLE_EQ(musicSecondsAtClock(2, 4.0f), 27.0);
    EXPECT_DOUBLE_EQ(musicSecondsAtClock(5, 24.0f), 74.5);
    EXPECT_DOUBLE_EQ(musicSecondsAtClock(1, -1.0f), 12.5);
}

// Changes handed over by a test, as the editor page hands its edits.
class QueuedChanges final : public ContentChangeSource {
public:
    // std::exchange hands over the queued changes and leaves the list empty, so each change is
    // taken once.
    std::vector<ContentChange> take() override { return std::exchange(changes, {}); }
    std::vector<ContentChange> changes;
};

// The preview on the trace device, its runtime without built content.
class PreviewRequests : public ::testing::Test {
protected:
    // The timeline is reached through the process-wide timeline(), so it is reset on both sides
    // and every test starts at part 0. The fixed virtual clock makes part times repeatable.
    void SetUp() override {
        useVirtualClock(100000);
        resetTimeline();
    }
    void TearDown() override {
        useRealClock();
        resetTimeline();
    }
    TraceDevice device;
    DemoRuntime runtime{nullptr};
    // Members are built in the order they are declared, so device, runtime, driver and queue exist
    // before the preview that refers to them.
    DemoDriver driver{device, DemoServices{}};
    QueuedChanges queue;
    PreviewController preview{device, driver, runtime, &queue};
};

TEST_F(PreviewRequests, SeekAndPauseTakeEffectAtTheNextFrame) {
    // Requests are only queued; beforeFrame() applies them.
    preview.requestSeek(2, 10.0f);
    EXPECT_EQ(timeline().partIndex.load(), 0) << "queued until the frame";
    preview.beforeFrame();
    EXPECT_EQ(timeline().partIndex.load(), 2);
    EXPECT_NEAR(preview.partTime(), 10.0f, 0.01f);

    preview.request(PreviewAction::Pause);
    preview.beforeFrame();
    EXPECT_TRUE(preview.paused());
    preview.requestSeek(4, 3.5f);  // a seek while paused stays paused, at the new moment
    preview.beforeFrame();
    EXPECT_TRUE(preview.paused());
    EXPECT_EQ(timeline().partIndex.load(), 4);
    EXPECT_FLOAT_EQ(preview.partTime(), 3.5f);

    // request(Seek) has no part or time to carry, so the part time stays 3.5, while Loop in the
    // same frame still reaches the driver.
    preview.request(PreviewAction::Seek);  // a seek needs its part and time: ignored
    preview.request(PreviewAction::Loop);
    preview.beforeFrame();
    EXPECT_FLOAT_EQ(preview.partTime(), 3.5f);
    EXPECT_TRUE(driver.loopPart());
}

// The overlay reaches the device as its top layer (laid over the frame after
// the gamma ramp): the status lines when T turns them on, nothing when off,
// and no new layer while the lines stay the same.
TEST_F(PreviewRequests, TheStatusOverlayGoesToTheDeviceAsItsTopLayer) {
    // Collects the width and height passed to each setTopLayer call, then clears the trace so the
    // next check sees only new calls.
    auto layers = [&] {
        std::vector<std::pair<double, double>> sizes;
        for (const TraceCall& c : device.callsNamed("setTopLayer")) sizes.emplace_back(c.args.at(0), c.args.at(1));
        device.clearCalls();
        return sizes;
    };
    using Sizes = std::vector<std::pair<double, double>>;
    preview.drawOverlay(device);
    // A 0 x 0 layer is how the overlay reports that it has nothing to show.
    EXPECT_EQ(layers(), (Sizes{{0, 0}})) << "none at first";
    preview.drawOverlay(device);
    EXPECT_EQ(layers(), Sizes{}) << "unchanged: not handed over again";

    preview.request(PreviewAction::Status);
    // Pausing keeps the status text the same from one draw to the next.
    preview.request(PreviewAction::Pause);  // the status line then holds still
    preview.beforeFrame();
    EXPECT_TRUE(preview.statusShown());
    preview.drawOverlay(device);
    const Sizes shown = layers();
    ASSERT_EQ(shown.size(), 1u);
    // The layer is as wide as the overlay and its height is a whole number of text lines.
    EXPECT_EQ(shown[0].first, kOverlayWidth);
    EXPECT_GE(shown[0].second, kOverlayLineHeight);
    EXPECT_EQ(int(shown[0].second) % kOverlayLineHeight, 0) << "whole lines";

    preview.request(PreviewAction::Status);
    preview.beforeFrame();
    EXPECT_FALSE(preview.statusShown());
    preview.drawOverlay(device);
    EXPECT_EQ(layers(), (Sizes{{0, 0}})) << "off again";
}

TEST_F(PreviewRequests, EachTakenChangeIsReportedToTheListener) {
    std::vector<std::string> reports;
    // The listener gets the change, its error text (empty on success) and a time in milliseconds
    // that is never negative.
    preview.setReloadListener([&](const ContentChange& change, const std::string& error, double ms) {
        EXPECT_GE(ms, 0.0);
        reports.push_back(std::to_string(change.index) + ": " + error);
    });
    // A change that arrives with an error is reported with that error unchanged.
    ContentChange broken;
    broken.index = 3;
    broken.error = "part4.zsrc:7: reason";
    ContentChange early;  // sound, but there is no built content to swap it into yet
    early.index = 1;
    early.bytes = {0};
    queue.changes = {broken, early};
    preview.beforeFrame();
    // Changes are reported in the order they were queued.
    EXPECT_EQ(reports, (std::vector<std::string>{"3: part4.zsrc:7: reason", "1: no content to change"}));
    preview.beforeFrame();
    EXPECT_EQ(reports.size(), 2u) << "each change once";
}

class WatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory name holds the process id and the test's name, so separate runs and
        // separate tests do not share files; any leftover from an earlier run is removed first.
        dir_ = fs::temp_directory_path() / ("zemb-watch-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "scenes");
        // The shipped part 2 scene source, read from the source tree, serves as an edit known to
        // compile.
        source_ = readText(fs::path(ZEMB_SOURCE_DIR) / "content/scenes/part2.zsrc");
    }
    void TearDown() override { fs::remove_all(dir_); }
    static std::string readText(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void write(const std::string& relative, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the next poll.
        std::ofstream(dir_ / relative, std::ios::binary) << text;
    }
    // A change is read once the file has looked the same on two polls.
    static void settle(ContentWatcher& watcher) {
        watcher.poll();
        watcher.poll();
    }
    fs::path dir_;
    std::string source_;
};

TEST_F(WatcherTest, AnEditedSceneIsReadAgain) {
    // The tests that pass 0 here call poll() themselves; the thread test passes 5 and only calls
    // take().
    ContentWatcher watcher(dir_.string(), 0);
    watcher.poll();
    EXPECT_TRUE(watcher.take().empty()) << "nothing changed yet";

    // The file name counts parts from 1 and the index from 0, so part2 gives index 1; since this
    // is the shipped source, its compiled bytes equal the embedded scene stream 1.
    write("scenes/part2.zsrc", source_);
    settle(watcher);
    std::vector<ContentChange> changes = watcher.take();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].item, ContentItem::Scene);
    EXPECT_EQ(changes[0].index, 1);
    EXPECT_EQ(changes[0].error, "");
    const EmbeddedBytes embedded = sceneStream(1);
    EXPECT_EQ(changes[0].bytes, std::vector<std::uint8_t>(embedded.data, embedded.data + embedded.size));
    watcher.poll();
    EXPECT_TRUE(watcher.take().empty()) << "one change is read once";
}

TEST_F(WatcherTest, ABrokenEditCarriesItsMessage) {
    ContentWatcher watcher(dir_.string(), 0);
    write("scenes/part2.zsrc", "scene\nmaterial\n  diffuse red\nend\n");
    settle(watcher);
    const std::vector<ContentChange> changes = watcher.take();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].error.rfind((dir_ / "scenes/part2.zsrc").string() + ":3: ", 0), 0u) << changes[0].error;
    EXPECT_TRUE(changes[0].bytes.empty());
}

TEST_F(WatcherTest, ARemovedFileGoesBackToTheEmbeddedOne) {
    write("scenes/part2.zsrc", source_);
    ContentWatcher watcher(dir_.string(), 0);
    // The file was present when the watcher started; removing it gives a change carrying the
    // embedded scene's bytes and no error.
    fs::remove(dir_ / "scenes/part2.zsrc");
    settle(watcher);
    const std::vector<ContentChange> changes = watcher.take();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].error, "");
    EXPECT_EQ(changes[0].bytes.size(), sceneStream(1).size);
}

TEST_F(WatcherTest, OtherFilesAreIgnored) {
    ContentWatcher watcher(dir_.string(), 0);
    // notes.txt is not a scene file, and part9 is beyond the scenes that exist, so neither one
    // makes a change.
    write("scenes/notes.txt", "hello");
    write("scenes/part9.zsrc", "scene\n");
    settle(watcher);
    EXPECT_TRUE(watcher.take().empty());
}

TEST_F(WatcherTest, AFileCaughtWhileBeingSavedIsReadOnceItIsWhole) {
    write("scenes/part2.zsrc", source_);
    ContentWatcher watcher(dir_.string(), 0);
    // The file differs at each of the first two polls, so nothing is read until the third poll
    // finds it unchanged.
    write("scenes/part2.zsrc", "");  // the editor has emptied the file...
    watcher.poll();
    write("scenes/part2.zsrc", source_ + "\n");  // ...and written it again
    watcher.poll();
    EXPECT_TRUE(watcher.take().empty()) << "not read while it changes";
    watcher.poll();
    const std::vector<ContentChange> changes = watcher.take();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].error, "") << "never read half-written";
}

TEST_F(WatcherTest, TheThreadFindsAChangeOnItsOwn) {
    ContentWatcher watcher(dir_.string(), 5);
    write("scenes/part2.zsrc", source_);
    std::vector<ContentChange> changes;
    // Waits up to 400 × 5 ms = 2 s for the watcher's own thread to report the change.
    for (int i = 0; i < 400 && changes.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        changes = watcher.take();
    }
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].index, 1);
}

// An edit that keeps the file's length is told by its time.
TEST_F(WatcherTest, AnEditOfTheSameLengthIsSeenByItsTime) {
    write("scenes/part2.zsrc", source_);
    ContentWatcher watcher(dir_.string(), 0);
    const fs::path file = dir_ / "scenes/part2.zsrc";
    const auto written = fs::last_write_time(file);
    // The new text keeps the same length and the write time is moved 2 s on, so only the time
    // tells the two versions apart.
    write("scenes/part2.zsrc", std::string(source_.size(), ' '));
    fs::last_write_time(file, written + std::chrono::seconds(2));
    settle(watcher);
    const std::vector<ContentChange> changes = watcher.take();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].index, 1);
}

// Each item's files are known by their folder and name.
TEST_F(WatcherTest, EachItemIsKnownByItsFolderAndName) {
    fs::create_directories(dir_ / "textures");
    fs::create_directories(dir_ / "music");
    struct Case {
        const char* relative;
        ContentItem item;
        int index;
    };
    // Texture group files keep their number as the index (group2 gives 2), while scene files shift
    // by one (part6 gives 5). Both music files give index 0.
    for (const Case& c : {Case{"textures/group2.bin", ContentItem::TextureGroup, 2},
                          Case{"scenes/part6.bin", ContentItem::Scene, 5}, Case{"music/score.txt", ContentItem::Music, 0},
                          Case{"music/song.xm", ContentItem::Music, 0}}) {
        // Each case gets a new watcher, and the file is removed afterwards, so no case sees
        // another case's file.
        ContentWatcher watcher(dir_.string(), 0);
        write(c.relative, "x");
        settle(watcher);
        const std::vector<ContentChange> changes = watcher.take();
        ASSERT_EQ(changes.size(), 1u) << c.relative;
        EXPECT_EQ(changes[0].item, c.item) << c.relative;
        EXPECT_EQ(changes[0].index, c.index) << c.relative;
        EXPECT_NE(changes[0].error, "") << c.relative << ": one byte is no content";
        fs::remove(dir_ / c.relative);
    }
}

}  // namespace
}  // namespace zemb
