#include "app/run/capture.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/capture_interrupt.h"
#include "app/run/capture_paths.h"
#include "app/run/capture_progress.h"
#include "app/driver/demo_clock.h"
#include "app/driver/demo_driver.h"
#include "app/runtime/demo_runtime.h"
#include "app/shell/device_setup.h"
#include "app/shell/display_settings.h"
#include "app/shell/fixed_render_states.h"
#include "app/shell/headless_platform.h"
#include "music/output.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/capture_audio.h"
#include "platform/clock/clock.h"
#include "platform/d3d/video.h"
#include "platform/image/png_writer.h"
#include "platform/system/child_process.h"
#include "platform/system/file_system.h"
#include "platform/system/terminal.h"

namespace zemb {

namespace {

using Clock = std::chrono::steady_clock;

// Where the frames go.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual bool write(std::int64_t index, const std::vector<std::uint8_t>& rgba, std::string* error) = 0;
};

// PNG compression costs more than rendering a frame: a writer thread does it
// while the next frame renders.
class PngSink final : public FrameSink {
public:
    PngSink(std::string directory, CaptureFrameSize size)
        : directory_(std::move(directory)), size_(size), writer_([this] { writeLoop(); }) {}
    ~PngSink() override { finish(nullptr); }

    bool write(std::int64_t index, const std::vector<std::uint8_t>& rgba, std::string* error) override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return queue_.size() < kQueueLength || !error_.empty(); });
        if (!error_.empty()) {
            if (error) *error = error_;
            return false;
        }
        queue_.push_back({index, rgba});
        changed_.notify_all();
        return true;
    }
    // Writes what is queued and stops the writer; false after a failed write.
    bool finish(std::string* error) {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
            changed_.notify_all();
        }
        if (writer_.joinable()) writer_.join();
        if (!error_.empty() && error) *error = error_;
        return error_.empty();
    }

private:
    static constexpr std::size_t kQueueLength = 3;
    struct Job {
        std::int64_t index;
        std::vector<std::uint8_t> rgba;
    };

    void writeLoop() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return !queue_.empty() || done_; });
                if (queue_.empty()) return;
                job = std::move(queue_.front());
                queue_.pop_front();
                changed_.notify_all();
            }
            // Written under a temporary name and renamed once complete.
            const std::string path = captureFramePath(directory_, static_cast<long long>(job.index));
            const std::string partial = partialPath(path);
            std::string error;
            bool ok = writePng(partial, size_.width, size_.height, job.rgba.data(), &error);
            if (!ok && error.empty()) error = "cannot write " + path;
            if (ok && !renameFile(partial, path, &error)) {
                ok = false;
                error = "cannot rename " + partial + ": " + error;
            }
            if (!ok) {
                removeFile(partial);
                std::lock_guard lock(mutex_);
                error_ = error;
                queue_.clear();
                changed_.notify_all();
                return;
            }
            ++written_;
        }
    }

public:
    // Frames written completely so far (read after finish).
    std::int64_t written() const { return written_; }

private:
    std::string directory_;
    CaptureFrameSize size_;
    std::int64_t written_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    bool done_ = false;
    std::string error_;
    std::thread writer_;  // last: starts once the rest is ready
};

class FfmpegSink final : public FrameSink {
public:
    explicit FfmpegSink(std::unique_ptr<ChildProcess> ffmpeg) : ffmpeg_(std::move(ffmpeg)) {}
    bool write(std::int64_t, const std::vector<std::uint8_t>& rgba, std::string* error) override {
        if (ffmpeg_->write(rgba.data(), rgba.size())) return true;
        if (error) *error = "ffmpeg stopped reading frames";
        return false;
    }
    int finish() { return ffmpeg_->finish(); }

private:
    std::unique_ptr<ChildProcess> ffmpeg_;
};

// Where the capture writes, worked out and checked before any rendering.
struct CaptureTarget {
    bool mp4 = false;
    std::string directory;  // frames and music.wav (mp4: a temporary directory)
    std::string wavPath;
    std::string videoPath;  // mp4: the video stream before the sound is added
    std::string logPath;    // mp4: ffmpeg's messages
    std::string partialOut; // mp4: the finished video before it takes its name
    std::string ffmpeg;
};

bool prepareTarget(const CaptureOptions& options, CaptureTarget& target, std::string& error) {
    if (error = captureOutProblem(options.out); !error.empty()) return false;
    target.mp4 = options.toMp4();
    if (!target.mp4) {
        if (!prepareFrameFolder(options.out, options.force, error)) return false;
        target.directory = options.out;
        target.wavPath = options.out + "/music.wav";
        return true;
    }
    target.ffmpeg = findProgram("ffmpeg");
    if (target.ffmpeg.empty()) {
        error = "writing " + options.out +
                " needs the ffmpeg program, which is not installed (apt-get install ffmpeg), "
                "or give a directory to get PNG frames and music.wav";
        return false;
    }
    if (!prepareVideoDestination(options.out, error)) return false;
    target.partialOut = partialPath(options.out);
    target.directory = makeTemporaryDirectory("zemb-capture-");
    if (target.directory.empty()) {
        error = "cannot make a temporary directory";
        return false;
    }
    target.wavPath = target.directory + "/music.wav";
    target.videoPath = target.directory + "/video.mp4";
    target.logPath = target.directory + "/ffmpeg.log";
    return true;
}

// The rate cap: 5 Mbit/s at 640 x 480, growing with the square root of the pixel count.
int maxRateKbits(CaptureFrameSize size) {
    const double pixels = double(size.width) * double(size.height);
    return int(std::lround(5000.0 * std::sqrt(pixels / (640.0 * 480.0))));
}

std::vector<std::string> videoEncoderCommand(const CaptureTarget& target, int fps, CaptureFrameSize size) {
    const int maxRate = maxRateKbits(size);
    return {target.ffmpeg, "-hide_banner", "-nostdin", "-loglevel", "error", "-y",
            "-f", "rawvideo", "-pix_fmt", "rgba", "-video_size",
            std::to_string(size.width) + "x" + std::to_string(size.height), "-framerate", std::to_string(fps),
            "-i", "pipe:0", "-c:v", "libx264", "-preset", "veryfast", "-crf", "23",
            // The second run-through's random gamma ramps make every frame new noise: cap the rate.
            "-maxrate", std::to_string(maxRate) + "k", "-bufsize", std::to_string(2 * maxRate) + "k",
            "-pix_fmt", "yuv420p", target.videoPath};
}

std::vector<std::string> muxCommand(const CaptureTarget& target, const std::string& out) {
    return {target.ffmpeg, "-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-i", target.videoPath,
            "-i", target.wavPath, "-map", "0:v", "-map", "1:a", "-c:v", "copy", "-c:a", "aac", "-b:a", "192k",
            "-movflags", "+faststart", "-f", "mp4", out};
}

// Removes the temporary folder of an .mp4 capture and any unfinished video.
void cleanUp(const CaptureTarget& target) {
    if (!target.mp4) return;
    for (const auto& path : {target.wavPath, target.videoPath, target.logPath, target.partialOut}) removeFile(path);
    removeDirectory(target.directory);
}

// Waits until the audio thread has written what the device played up to `ms`,
// or at least up to `ms - slack`. The written bytes never depend on when the
// thread looks, as long as it looks at least once per ring (2 s of sound).
void keepAudioInStep(double ms, double slackMs) {
    if (!playbackStatus().playing) return;
    const std::uint64_t wanted = captureAudioBytesAt(ms - slackMs);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (capturedAudioBytes() < wanted) {
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "zemb: warning: the audio thread is not keeping up with the capture\n");
            return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

// The device, fixed states and the frame reader on the offscreen renderer.
bool setUpRenderer(const CaptureRequest& request, std::vector<std::uint8_t>& frame, bool& frameReady,
                   std::string& error) {
    HeadlessPlatform platform;
    const GeometryDetail detail =
        request.detail == GeometryDetail::FromAdapter ? GeometryDetail::High : request.detail;
    // Supersampling renders at N times the frame size; the reader gets it filtered down.
    const CaptureFrameSize size = captureFrameSize(request.capture);
    const int factor = request.capture.supersample;
    BackBufferRequest backBuffer;
    backBuffer.width = static_cast<UINT>(size.width * factor);
    backBuffer.height = static_cast<UINT>(size.height * factor);
    backBuffer.multiSamples = request.msaa > 1 ? static_cast<UINT>(request.msaa) : 0;
    if (!setupDevice(platform, nullptr, true, detail, backBuffer)) {
        error = "no renderer";
        return false;
    }
    const DisplaySettings& settings = displaySettings();
    setFixedRenderStates(*renderDevice(), deviceCaps(), settings.width, settings.height);
    const bool readerSet = renderDevice()->setFrameReader([&frame, &frameReady, size](const FrameImage& image) {
        if (image.width != size.width || image.height != size.height) return;
        frame = image.rgba;
        // The back buffer has no alpha: make every pixel opaque.
        for (std::size_t i = 3; i < frame.size(); i += 4) frame[i] = 255;
        frameReady = true;
    }, factor);
    if (!readerSet) {
        error = factor > 1 ? "the renderer cannot filter frames down by " + std::to_string(factor)
                           : "the renderer cannot hand out frames";
        return false;
    }
    return true;
}

struct CaptureRun {
    std::int64_t frames = 0;
    double seconds = 0;
    double wallSeconds = 0;
};

// The frame loop: renders, hands each frame to `sink`, keeps the audio in step.
bool captureFrames(const CaptureOptions& options, DemoDriver& driver, FrameSink& sink,
                   std::vector<std::uint8_t>& frame, bool& frameReady, CaptureRun& run, std::string& error) {
    const std::int64_t limit = options.seconds > 0 ? captureFrameCount(options) : INT64_MAX;
    CaptureProgress progress(stderr, stderrIsTerminal(), terminalColumns());
    CaptureProgressState state;
    state.totalFrames = captureFrameCount(options);
    const auto started = Clock::now();
    std::int64_t k = 0;
    for (; k < limit; ++k) {
        if (CaptureInterrupt::received()) break;  // stop between frames
        setVirtualClockMs(captureFrameTimeMs(k, options.fps));
        frameReady = false;
        if (driver.frame()) break;  // the end of the second run-through
        if (frameReady && !sink.write(k, frame, &error)) return false;
        keepAudioInStep(captureFrameTimeMs(k + 1, options.fps), 500.0);
        state.frame = k + 1;
        state.part = timeline().partIndex.load() + 1;
        state.runThrough = driver.runThrough() + 1;
        state.videoSeconds = captureFrameTimeMs(k + 1, options.fps) / 1000.0;
        state.elapsedSeconds = std::chrono::duration<double>(Clock::now() - started).count();
        state.totalFrames = std::max(state.totalFrames, state.frame);
        progress.update(state);
    }
    // The sound runs to the moment the capture ends.
    run.frames = k;
    run.seconds = captureFrameTimeMs(k, options.fps) / 1000.0;
    setVirtualClockMs(captureFrameTimeMs(k, options.fps));
    keepAudioInStep(captureFrameTimeMs(k, options.fps), 0.0);
    state.totalFrames = state.frame;
    state.elapsedSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    progress.finish(state);
    run.wallSeconds = state.elapsedSeconds;
    return true;
}

void reportFfmpegFailure(const CaptureTarget& target, const char* what) {
    std::fprintf(stderr, "zemb: ffmpeg failed while %s:\n%s", what, readTextFile(target.logPath).c_str());
}

// What an interrupted capture kept; returns the exit code.
int reportInterrupted(const CaptureTarget& target, const CaptureOptions& options, PngSink* png) {
    const char* name = CaptureInterrupt::received() == SIGTERM ? "SIGTERM" : "SIGINT";
    if (png) {
        std::fprintf(stderr, "zemb: capture stopped by %s: kept %lld complete frames and music.wav in %s\n", name,
                     static_cast<long long>(png->written()), options.out.c_str());
    } else {
        cleanUp(target);
        std::fprintf(stderr, "zemb: capture stopped by %s: %s was not written, nothing kept\n", name,
                     options.out.c_str());
    }
    return CaptureInterrupt::exitCode();
}

}  // namespace

CaptureFrameSize captureFrameSize(const CaptureOptions& options) {
    if (options.width > 0 && options.height > 0) return {options.width, options.height};
    return {static_cast<int>(kBackBufferWidth), static_cast<int>(kBackBufferHeight)};
}

ModeOption captureMode(const CaptureRequest& request) {
    ModeOption mode = request.mode.value_or(ModeOption{});
    if (request.capture.width > 0 && request.capture.height > 0) {
        mode.width = request.capture.width;
        mode.height = request.capture.height;
    }
    return mode;
}

int runCapture(const CaptureRequest& request) {
    const CaptureOptions& options = request.capture;
    CaptureTarget target;
    std::string error;
    CaptureInterrupt interrupt;  // from here on Ctrl-C and SIGTERM stop at a frame boundary
    if (!prepareTarget(options, target, error)) {
        std::fprintf(stderr, "zemb: %s\n", error.c_str());
        cleanUp(target);
        return 1;
    }

    setVideoBackend(VideoBackend::Headless);
    useVirtualClock(0);
    selectAudioOutput(AudioOutputKind::Capture, target.wavPath);
    const ModeOption mode = captureMode(request);
    displaySettings() = DisplaySettings{mode.width, mode.height, mode.bitsPerPixel, 1, 0};

    std::vector<std::uint8_t> frame;
    bool frameReady = false;
    if (!setUpRenderer(request, frame, frameReady, error)) {
        std::fprintf(stderr, "zemb: capture: %s\n", error.c_str());
        cleanUp(target);
        return 1;
    }

    std::unique_ptr<FrameSink> sink;
    FfmpegSink* ffmpeg = nullptr;
    PngSink* png = nullptr;
    if (target.mp4) {
        auto child = ChildProcess::start(videoEncoderCommand(target, options.fps, captureFrameSize(options)),
                                         target.logPath, &error);
        if (!child) {
            std::fprintf(stderr, "zemb: %s\n", error.c_str());
            cleanUp(target);
            return 1;
        }
        sink = std::make_unique<FfmpegSink>(std::move(child));
        ffmpeg = static_cast<FfmpegSink*>(sink.get());
    } else {
        sink = std::make_unique<PngSink>(target.directory, captureFrameSize(options));
        png = static_cast<PngSink*>(sink.get());
    }

    std::fprintf(stderr, "zemb: building the content...\n");
    DemoRuntime runtime([](const char*) {}, request.content);
    DemoDriver driver(*renderDevice(), runtime.services());
    if (!depthBufferHasStencil()) driver.setClearFlags(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
    // An excerpt's sound starts where the music stands at its first frame.
    runtime.setMusicStart(musicSecondsAt(options.startPart, request.startTime));
    driver.start();
    for (int p = 1; p < options.startPart; ++p) skipPart();
    if (request.startTime > 0) driver.startAt(options.startPart - 1, static_cast<float>(request.startTime * 2.0));

    CaptureRun run;
    bool ok = captureFrames(options, driver, *sink, frame, frameReady, run, error);
    renderDevice()->setFrameReader(nullptr);
    if (ok && png) ok = png->finish(&error);
    runtime.stopMusic();  // finishes music.wav
    if (CaptureInterrupt::received()) {
        if (ffmpeg) ffmpeg->finish();
        return reportInterrupted(target, options, png);
    }
    if (!ok) {
        std::fprintf(stderr, "zemb: capture: %s\n", error.c_str());
        if (ffmpeg && ffmpeg->finish() != 0) reportFfmpegFailure(target, "encoding");
        cleanUp(target);
        return 1;
    }
    if (ffmpeg) {
        if (ffmpeg->finish() != 0) {
            reportFfmpegFailure(target, "encoding the frames");
            cleanUp(target);
            return 1;
        }
        if (runProgram(muxCommand(target, target.partialOut), target.logPath) != 0) {
            if (CaptureInterrupt::received()) return reportInterrupted(target, options, nullptr);
            reportFfmpegFailure(target, "adding the sound");
            cleanUp(target);
            return 1;
        }
        if (!renameFile(target.partialOut, options.out, &error)) {
            std::fprintf(stderr, "zemb: cannot rename %s to %s: %s\n", target.partialOut.c_str(), options.out.c_str(),
                         error.c_str());
            cleanUp(target);
            return 1;
        }
        cleanUp(target);
    }
    std::fprintf(stderr, "zemb: captured %lld frames (%.1f s at %d fps) in %.1f s: %.2fx real time\n",
                 static_cast<long long>(run.frames), run.seconds, options.fps, run.wallSeconds,
                 run.wallSeconds > 0 ? run.seconds / run.wallSeconds : 0.0);
    std::printf("%s\n", options.out.c_str());
    return 0;
}

}  // namespace zemb
