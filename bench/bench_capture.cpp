// Offline capture speed on this machine's renderer (Mesa's software
// rasteriser without a GPU): frames per second of the demo rendered headless
// at a frame size, with and without supersampling, each frame read back
// (filtered down when supersampled) as `zemb --capture` does. One run is one
// second of part 2 at 30 fps; "fps" is frames per second of wall time.
// Building the content before each run is not counted, nor is encoding the
// frames (PNG or ffmpeg), which the capture does on other threads.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/driver/demo_clock.h"
#include "app/driver/demo_driver.h"
#include "app/runtime/demo_runtime.h"
#include "app/shell/display_settings.h"
#include "app/shell/fixed_render_states.h"
#include "platform/audio/audio_device.h"
#include "platform/clock/clock.h"
#include "platform/d3d/video.h"
#include "scene/scene_record.h"
#include "texture/texture_store.h"

namespace {

using namespace zemb;

constexpr int kFps = 30;

void BM_CaptureFrame(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1)), factor = int(state.range(2));
    OffscreenDeviceSettings settings;
    settings.width = UINT(width * factor);
    settings.height = UINT(height * factor);
    std::string error;
    std::unique_ptr<RenderDevice> device = createOffscreenDevice(settings, &error);
    if (!device) {
        state.SkipWithError(error.c_str());
        return;
    }
    useVirtualClock(0);
    selectAudioOutput(AudioOutputKind::Null);
    resetTimeline();
    displaySettings() = DisplaySettings{width, height, 32, 1, 0};
    setRenderDevice(device.get());
    D3DCAPS8 caps{};
    device->GetDeviceCaps(&caps);
    setFixedRenderStates(*device, caps, width, height);
    std::vector<std::uint8_t> frame;
    device->setFrameReader([&frame](const FrameImage& image) { frame = image.rgba; }, factor);
    {
        DemoRuntime runtime([](const char*) {});
        DemoDriver driver(*device, runtime.services());
        driver.start();
        skipPart();  // part 2: past the fade-in
        std::int64_t k = 0;
        for (auto _ : state) {
            setVirtualClockMs(double(k++) * 1000.0 / kFps);
            driver.frame();
            device->finish();
            benchmark::DoNotOptimize(frame.data());
        }
        runtime.stopMusic();
    }
    // The scenes and textures are process-wide: let them go with this device.
    resetScenes();
    releaseTextureStore();
    device->setFrameReader(nullptr);
    setRenderDevice(nullptr);
    useRealClock();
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

}  // namespace
