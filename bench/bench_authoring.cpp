// The author's loop: how long an edit takes to reach the screen under --watch
// (read, assemble and check on the watcher's thread, then the rebuild at the
// frame boundary), and a music seek by silent mixing from the start.
// Targets: a scene edit under 300 ms, a texture-group edit under 500 ms
// (both plus two of the watcher's 20 ms polls: a file is read once it looks
// the same on two polls), a seek anywhere in the module under 50 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/content_dir.h"
#include "content/embedded.h"
#include "music/loader.h"
#include "music/memory_file.h"
#include "music/mixer.h"
#include "music/render.h"
#include "platform/d3d/trace_device.h"
#include "scene/scene_record.h"
#include "texture/texture_store.h"

namespace {

namespace fs = std::filesystem;

// A copy of content/ in a temporary directory, made once.
const std::string& contentCopy() {
    static const std::string dir = [] {
        const fs::path d = fs::temp_directory_path() / "zemb-bench-content";
        fs::remove_all(d);
        fs::create_directories(d);
        for (const char* sub : {"textures", "scenes", "music"})
            fs::copy(fs::path(ZEMB_SOURCE_DIR) / "content" / sub, d / sub, fs::copy_options::recursive);
        return d.string();
    }();
    return dir;
}

// The content built once on a recording device, as the demo has it when an edit comes.
struct BuiltContent {
    zemb::TraceDevice device;
    zemb::ContentFiles files = zemb::embeddedContentFiles();
    std::unique_ptr<zemb::DemoContent> content;
    BuiltContent() {
        zemb::setRenderDevice(&device);
        content = std::make_unique<zemb::DemoContent>(files.streams(), 32);
    }
    ~BuiltContent() {
        zemb::resetScenes();
        zemb::releaseTextureStore();
        zemb::setRenderDevice(nullptr);
    }
};

void BM_SceneEditToScreen(benchmark::State& state) {
    const int part = static_cast<int>(state.range(0));
    BuiltContent built;
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes;
        const zemb::ItemLoad load = zemb::loadSceneFile(contentCopy(), part, bytes);
        if (!load.error.empty()) state.SkipWithError(load.error.c_str());
        built.files.scenes[part] = std::move(bytes);
        const auto& scene = built.files.scenes[part];
        benchmark::DoNotOptimize(built.content->rebuildScene(part, {scene.data(), scene.size()}));
        state.PauseTiming();
        built.device.clearCalls();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneEditToScreen)->DenseRange(0, 5)->ArgName("part")->Unit(benchmark::kMillisecond);

void BM_TextureGroupEditToScreen(benchmark::State& state) {
    const int group = static_cast<int>(state.range(0));
    BuiltContent built;
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes;
        const zemb::ItemLoad load = zemb::loadTextureGroupFile(contentCopy(), group, bytes);
        if (!load.error.empty()) state.SkipWithError(load.error.c_str());
        built.files.groups[group] = std::move(bytes);
        benchmark::DoNotOptimize(built.content->rebuildAll(built.files.streams(), 32));
        state.PauseTiming();
        built.device.clearCalls();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TextureGroupEditToScreen)->DenseRange(0, 3)->ArgName("group")->Unit(benchmark::kMillisecond);

// Rewinds the embedded module and mixes silently up to `seconds`.
void BM_MusicSeek(benchmark::State& state) {
    const double seconds = static_cast<double>(state.range(0)) / 10.0;
    const zemb::EmbeddedBytes module = zemb::moduleBytes();
    zemb::setModuleSource(module.data, static_cast<std::int32_t>(module.size));
    zemb::installMemoryFileCallbacks();
    zemb::Song* song = zemb::loadSong(nullptr);
    if (!song) {
        state.SkipWithError("the module did not load");
        return;
    }
    for (auto _ : state) {
        zemb::beginRender(*song);
        zemb::mixSilently(seconds);
        benchmark::DoNotOptimize(song->orderPosition);
        state.PauseTiming();
        zemb::endRender();
        state.ResumeTiming();
    }
    zemb::freeSong(song);
}
BENCHMARK(BM_MusicSeek)->Arg(100)->Arg(375)->Arg(749)->ArgName("tenthsOfSecond")->Unit(benchmark::kMillisecond);

}  // namespace
