// Offline capture speed on this machine's renderer (Mesa's software
// rasteriser without a GPU):
//  - BM_CaptureFrame: frames per second of the demo rendered headless at a
//    frame size, with and without supersampling, each frame read back
//    (overlapped with the next, filtered down when supersampled) as
//    `zemb --capture` does. One run is one second of part 2 at 30 fps.
//    Neither building the content nor encoding the frames is counted.
//  - BM_FrameStage: where a frame's time goes at 1920 x 1080, stage by stage
//    (the render, the gamma ramp, the read-back, the supersampling filter,
//    the conversion to YUV 4:2:0, writing that into a pipe), each stage
//    waited for to its end.
//  - BM_CapturePipeline: the whole of `zemb --capture` as a process, 5 s of
//    part 2 at 30 fps (150 frames) into PNG frames or an .mp4, frames per
//    second of its wall time, content building and encoding included.
// "fps" is frames per second of wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/driver/demo_clock.h"
#include "app/driver/demo_driver.h"
#include "app/run/yuv420.h"
#include "app/runtime/demo_runtime.h"
#include "app/shell/display_settings.h"
#include "app/shell/fixed_render_states.h"
#include "platform/audio/audio_device.h"
#include "platform/clock/clock.h"
#include "platform/d3d/video.h"
#include "platform/system/child_process.h"
#include "platform/system/file_system.h"
#include "scene/scene_record.h"
#include "texture/texture_store.h"

namespace {

using namespace zemb;

constexpr int kFps = 30;

// The demo on an offscreen device of width x height (times `factor`), started
// at part 2; the device's scenes and textures go with it.
class DemoOnDevice {
public:
    DemoOnDevice(int width, int height, int factor) {
        OffscreenDeviceSettings settings;
        settings.width = UINT(width * factor);
        settings.height = UINT(height * factor);
        device_ = createOffscreenDevice(settings, &error_);
        if (!device_) return;
        useVirtualClock(0);
        selectAudioOutput(AudioOutputKind::Null);
        resetTimeline();
        displaySettings() = DisplaySettings{width, height, 32, 1, 0};
        setRenderDevice(device_.get());
        D3DCAPS8 caps{};
        device_->GetDeviceCaps(&caps);
        setFixedRenderStates(*device_, caps, width, height);
        runtime_ = std::make_unique<DemoRuntime>([](const char*) {});
        driver_ = std::make_unique<DemoDriver>(*device_, runtime_->services());
        driver_->start();
        skipPart();  // part 2: past the fade-in
    }
    ~DemoOnDevice() {
        if (!device_) return;
        runtime_->stopMusic();
        driver_.reset();
        runtime_.reset();
        // The scenes and textures are process-wide: let them go with this device.
        resetScenes();
        releaseTextureStore();
        device_->setFrameReader(nullptr);
        setRenderDevice(nullptr);
        useRealClock();
    }
    RenderDevice* device() { return device_.get(); }
    const std::string& error() const { return error_; }
    // Renders the next frame, 1/30 s after the last.
    void frame() {
        setVirtualClockMs(double(k_++) * 1000.0 / kFps);
        driver_->frame();
    }

private:
    std::string error_;
    std::unique_ptr<RenderDevice> device_;
    std::unique_ptr<DemoRuntime> runtime_;
    std::unique_ptr<DemoDriver> driver_;
    std::int64_t k_ = 0;
};

void BM_CaptureFrame(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1)), factor = int(state.range(2));
    DemoOnDevice demo(width, height, factor);
    if (!demo.device()) {
        state.SkipWithError(demo.error().c_str());
        return;
    }
    std::vector<std::uint8_t> frame;
    demo.device()->setFrameReader([&frame](const FrameImage& image) { frame = image.rgba; }, factor,
                                  FrameReadTiming::Overlapped);
    for (auto _ : state) {
        demo.frame();
        benchmark::DoNotOptimize(frame.data());
    }
    demo.device()->flushFrameReader();
    demo.device()->finish();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height) +
                   (factor > 1 ? " supersample " + std::to_string(factor) : ""));
}
BENCHMARK(BM_CaptureFrame)
    ->Args({640, 480, 1})
    ->Args({640, 480, 2})
    ->Args({1280, 720, 1})
    ->Args({1280, 720, 2})
    ->Args({1920, 1080, 1})
    ->Args({1920, 1080, 2})
    ->Iterations(kFps)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The stages of a 1920 x 1080 frame. Each iteration renders a frame of the
// demo (untimed but for the render stage), then times one stage alone.
// Without a reader Present runs the ramp pass, so Render is the demo's draws
// and that pass, and RampPass a second Present alone. With an unfiltered reader
// the headless device reads the frame back and applies the ramp as a table
// (no pass): ReadBack. Filter: the ramp pass, the two filter passes and the
// read-back of a supersampled frame. Then the frame's conversion to YUV 4:2:0
// for the video encoder, and the 3 MB it gives written into a pipe.
enum Stage { Render, RampPass, ReadBack, Filter, Yuv420, PipeWrite, GrownPipeWrite };
const char* const kStageNames[] = {"render and ramp pass", "ramp pass", "read-back, ramp as a table",
                                   "supersample 2: ramp pass, filter passes, read-back", "RGBA to YUV 4:2:0",
                                   "pipe write of YUV 4:2:0, 64 KiB pipe", "pipe write of YUV 4:2:0, 1 MiB pipe"};

void BM_FrameStage(benchmark::State& state) {
    const Stage stage = Stage(state.range(0));
    const int factor = stage == Filter ? 2 : 1;
    DemoOnDevice demo(1920, 1080, factor);
    RenderDevice* device = demo.device();
    if (!device) {
        state.SkipWithError(demo.error().c_str());
        return;
    }
    std::vector<std::uint8_t> frame(std::size_t(1920) * 1080 * 4, 128);
    std::vector<std::uint8_t> yuv(yuv420Bytes(1920, 1080), 128);
    const FrameReader keep = [&frame](const FrameImage& image) { frame = image.rgba; };
    std::unique_ptr<ChildProcess> sink;
    if (stage >= PipeWrite) sink = ChildProcess::start({"sh", "-c", "cat > /dev/null"}, "");
    if (stage == GrownPipeWrite) sink->growPipe(std::size_t(1) << 20);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        device->setFrameReader(nullptr);
        Clock::time_point started = Clock::now();
        demo.frame();
        device->finish();
        if (stage != Render) {
            if (stage == ReadBack || stage == Filter || stage == Yuv420) device->setFrameReader(keep, factor);
            if (stage == Yuv420) {  // the frame itself, read back untimed
                device->Present(nullptr, nullptr, nullptr, nullptr);
                device->finish();
            }
            started = Clock::now();
            if (stage == Yuv420) {
                rgbaToYuv420(frame.data(), 1920, 1080, yuv.data());
            } else if (stage >= PipeWrite) {
                sink->write(yuv.data(), yuv.size());
            } else {
                device->Present(nullptr, nullptr, nullptr, nullptr);
                device->finish();
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - started).count());
    }
    if (sink) sink->finish();
    state.SetLabel(kStageNames[stage]);
}
BENCHMARK(BM_FrameStage)
    ->DenseRange(Render, GrownPipeWrite)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The zemb program beside this benchmark's folder.
std::string zembProgram() { return std::string(ZEMB_BINARY_DIR) + "/zemb"; }

void BM_CapturePipeline(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const bool video = state.range(2) != 0;
    const std::string folder = makeTemporaryDirectory("zemb-bench-capture-");
    const std::string out = folder + (video ? "/capture.mp4" : "/frames");
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    constexpr int kSeconds = 5;
    for (auto _ : state) {
        const int code = runProgram({"timeout", "600", zembProgram(), "--capture", out, "--force", "--fps",
                                     std::to_string(kFps), "--size", size, "--start-part", "2", "--seconds",
                                     std::to_string(kSeconds)},
                                    folder + "/log.txt");
        if (code != 0) state.SkipWithError(("zemb --capture failed: " + readTextFile(folder + "/log.txt")).c_str());
    }
    runProgram({"rm", "-rf", folder});
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()) * kFps * kSeconds, benchmark::Counter::kIsRate);
    state.SetLabel(size + (video ? " mp4" : " png frames"));
}
BENCHMARK(BM_CapturePipeline)
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
