#include "app/run/capture.h"

#include <chrono>
#include <cmath>
#include <deque>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/capture_interrupt.h"
#include "app/run/capture_paths.h"
#include "app/run/capture_progress.h"
#include "app/run/capture_sinks.h"
#include "app/driver/demo_clock.h"
#include "app/driver/demo_driver.h"
#include "app/runtime/demo_runtime.h"
#include "app/runtime/run_start.h"
#include "app/shell/device_setup.h"
#include "app/shell/display_settings.h"
#include "app/shell/fixed_render_states.h"
#include "music/output.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/capture_audio.h"
#include "platform/clock/clock.h"
#include "platform/d3d/video.h"
#include "platform/system/child_process.h"
#include "platform/system/file_system.h"
#include "platform/system/terminal.h"
#include "platform/system/counted.h"

namespace zemb {

namespace {

using Clock = std::chrono::steady_clock;

// Where the capture writes, worked out and checked before any rendering.
struct CaptureTarget {
    bool mp4 = false;
    std::string directory;  // frames and music.wav (mp4: a temporary directory)
    std::string wavPath;
    std::string videoPath;  // mp4: the video stream before the sound is added
    std::string audioPath;  // mp4: the sound encoded, to be added to it
    std::string logPath;    // mp4: ffmpeg's messages
    std::string audioLogPath;  // mp4: ffmpeg's messages while encoding the sound
    std::string partialOut; // mp4: the finished video before it takes its name
    std::string ffmpeg;
};

bool prepareTarget(const CaptureOptions& options, CaptureTarget& target, std::string& error) {
    if (error = captureOutProblem(options.out); !error.empty()) return false;
    target.mp4 = options.toMp4();
    if (!target.mp4) {
        if (!prepareFrameFolder(options.out, options.force, error)) return false;
        target.directory = withoutTrailingSeparator(options.out);  // "tb/" is the folder tb
        target.wavPath = joinPath(target.directory, "music.wav");
        return true;
    }
    target.ffmpeg = findProgram("ffmpeg");
    if (target.ffmpeg.empty()) {
        error = "writing " + options.out +
                " needs the ffmpeg program, which is not installed (" + howToInstall("ffmpeg") +
                "), or give a directory to get PNG frames and music.wav";
        return false;
    }
    if (!prepareVideoDestination(options.out, error)) return false;
    target.partialOut = partialPath(options.out);
    target.directory = makeTemporaryDirectory("zemb-capture-");
    if (target.directory.empty()) {
        error = "cannot make a temporary directory";
        return false;
    }
    target.wavPath = joinPath(target.directory, "music.wav");
    target.videoPath = joinPath(target.directory, "video.mp4");
    target.audioPath = joinPath(target.directory, "music.m4a");
    target.logPath = joinPath(target.directory, "ffmpeg.log");
    target.audioLogPath = joinPath(target.directory, "ffmpeg-audio.log");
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
            // The frames come as YUV 4:2:0 in BT.601 studio range, chroma centred (yuv420.h).
            "-f", "rawvideo", "-pix_fmt", "yuv420p", "-video_size",
            std::to_string(size.width) + "x" + std::to_string(size.height), "-framerate", std::to_string(fps),
            // Measured against veryfast on 1080p frames of every part (README, capture):
            // under half its encoder time, at a higher SSIM and PSNR to the frames.
            "-i", "pipe:0", "-c:v", "libx264", "-preset", "superfast",
            "-x264-params", "subme=1:me=hex:b-adapt=0:aq-mode=0", "-crf", "23",
            // The second run-through's random gamma ramps make every frame new noise: cap the rate.
            "-maxrate", std::to_string(maxRate) + "k", "-bufsize", std::to_string(2 * maxRate) + "k",
            "-colorspace", "smpte170m", "-color_range", "tv", "-chroma_sample_location", "center",
            target.videoPath};
}

std::vector<std::string> audioEncoderCommand(const CaptureTarget& target) {
    return {target.ffmpeg, "-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-i", target.wavPath,
            "-c:a", "aac", "-b:a", "192k", "-f", "mp4", target.audioPath};
}

std::vector<std::string> muxCommand(const CaptureTarget& target, const std::string& out) {
    return {target.ffmpeg, "-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-i", target.videoPath,
            "-i", target.audioPath, "-map", "0:v", "-map", "1:a", "-c", "copy",
            "-movflags", "+faststart", "-f", "mp4", out};
}

// Removes the temporary folder of an .mp4 capture and any unfinished video.
void cleanUp(const CaptureTarget& target) {
    if (!target.mp4) return;
    for (const auto& path : {target.wavPath, target.videoPath, target.audioPath, target.logPath, target.audioLogPath,
                             target.partialOut})
        removeFile(path);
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

// The device and fixed states on the offscreen renderer, checked that it can
// hand out frames (filtered down when supersampling).
bool setUpRenderer(const CaptureRequest& request, std::string& error) {
    const GeometryDetail detail =
        request.detail == GeometryDetail::FromAdapter ? GeometryDetail::High : request.detail;
    // Supersampling renders at N times the frame size; the reader gets it filtered down.
    const CaptureFrameSize size = captureFrameSize(request.capture);
    const int factor = request.capture.supersample;
    BackBufferRequest backBuffer;
    backBuffer.width = static_cast<UINT>(size.width * factor);
    backBuffer.height = static_cast<UINT>(size.height * factor);
    backBuffer.multiSamples = request.msaa > 1 ? static_cast<UINT>(request.msaa) : 0;
    if (const std::string problem = setupOffscreenDevice(Direct3DCreate8(D3D_SDK_VERSION), detail, backBuffer);
        !problem.empty()) {
        error = "no renderer: " + problem;
        return false;
    }
    const DisplaySettings& settings = displaySettings();
    setFixedRenderStates(*renderDevice(), deviceCaps(), settings.width, settings.height);
    if (!renderDevice()->setFrameReader([](const FrameImage&) {}, factor)) {
        error = factor > 1 ? "the renderer cannot filter frames down by " + std::to_string(factor)
                           : "the renderer cannot hand out frames";
        return false;
    }
    renderDevice()->setFrameReader(nullptr);
    return true;
}

// Hands the presented frames to the sink under their frame numbers. The device
// reads each frame back while the next one renders and hands it out during the
// next Present (the last one when flushed): the numbers wait here in order.
class FrameHandOff {
public:
    FrameHandOff(FrameSink& sink, CaptureFrameSize size) : sink_(sink), size_(size) {}
    // From now on the device's frames go to the sink.
    bool start(int downsample) {
        return renderDevice()->setFrameReader([this](FrameImage& image) { take(image); }, downsample,
                                              FrameReadTiming::Overlapped);
    }
    // Frame `index` is about to be presented.
    void presenting(std::int64_t index) { presented_.push_back(index); }
    // It was not (the demo ended instead).
    void notPresented() { presented_.pop_back(); }
    // Hands over the frame still being read and stops the reader; false once the sink failed.
    bool stop() {
        renderDevice()->flushFrameReader();
        renderDevice()->setFrameReader(nullptr);
        return ok();
    }
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    void take(FrameImage& image) {
        if (presented_.empty()) return;
        const std::int64_t index = presented_.front();
        presented_.pop_front();
        if (image.width != size_.width || image.height != size_.height || !ok()) return;
        sink_.write(index, image, &error_);
    }

    FrameSink& sink_;
    CaptureFrameSize size_;
    std::deque<std::int64_t> presented_;
    std::string error_;
};

struct CaptureRun {
    std::int64_t frames = 0;
    double seconds = 0;
    double wallSeconds = 0;
};

// The frame loop: renders, hands each frame to the sink, keeps the audio in step.
bool captureFrames(const CaptureOptions& options, DemoDriver& driver, FrameSink& sink, CaptureRun& run,
                   std::string& error) {
    const std::int64_t limit = options.seconds > 0 ? captureFrameCount(options) : INT64_MAX;
    CaptureProgress progress(stderr, stderrIsTerminal(), terminalColumns());
    CaptureProgressState state;
    state.totalFrames = captureFrameCount(options);
    FrameHandOff handOff(sink, captureFrameSize(options));
    if (!handOff.start(options.supersample)) {
        error = "the renderer cannot hand out frames";
        return false;
    }
    const auto started = Clock::now();
    std::int64_t k = 0;
    for (; k < limit && handOff.ok(); ++k) {
        if (CaptureInterrupt::received()) break;  // stop between frames
        setVirtualClockMs(captureFrameTimeMs(k, options.fps));
        handOff.presenting(k);
        if (driver.frame()) {  // the end of the second run-through
            handOff.notPresented();
            break;
        }
        keepAudioInStep(captureFrameTimeMs(k + 1, options.fps), 500.0);
        state.frame = k + 1;
        state.part = timeline().partIndex.load() + 1;
        state.runThrough = driver.runThrough() + 1;
        state.videoSeconds = captureFrameTimeMs(k + 1, options.fps) / 1000.0;
        state.elapsedSeconds = std::chrono::duration<double>(Clock::now() - started).count();
        state.totalFrames = std::max(state.totalFrames, state.frame);
        progress.update(state);
    }
    if (!handOff.stop()) {
        error = handOff.error();
        return false;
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

void reportFfmpegFailure(const std::string& logPath, const char* what) {
    std::fprintf(stderr, "zemb: ffmpeg failed while %s:\n%s", what, readTextFile(logPath).c_str());
}

// What an interrupted capture kept; returns the exit code.
int reportInterrupted(const CaptureTarget& target, const CaptureOptions& options, const FrameSink* png) {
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

    if (!setUpRenderer(request, error)) {
        std::fprintf(stderr, "zemb: capture: %s\n", error.c_str());
        cleanUp(target);
        return 1;
    }

    std::unique_ptr<ChildProcess> ffmpeg;  // outlives the sink that feeds it
    std::unique_ptr<FrameSink> sink;
    const CaptureFrameSize size = captureFrameSize(options);
    if (target.mp4) {
        ffmpeg = ChildProcess::start(videoEncoderCommand(target, options.fps, size), target.logPath, &error);
        if (!ffmpeg) {
            std::fprintf(stderr, "zemb: %s\n", error.c_str());
            cleanUp(target);
            return 1;
        }
        ffmpeg->growPipe(std::size_t(1) << 20);  // a frame in 8 writes at 1080p, not 128
        sink = makePipeSink(*ffmpeg, size.width, size.height);
    } else {
        sink = makePngSink(target.directory, size.width, size.height);
    }
    const FrameSink* png = target.mp4 ? nullptr : sink.get();

    std::fprintf(stderr, "zemb: building the content...\n");
    DemoRuntime runtime([](const char*) {}, request.content);
    // An excerpt's sound starts where the music stands at its first frame.
    const RunStart start{options.startPart, request.startTime};
    const std::unique_ptr<DemoDriver> driver = prepareRun(runtime, start);
    beginRun(*driver, start);

    CaptureRun run;
    bool ok = captureFrames(options, *driver, *sink, run, error);
    const bool written = sink->finish(ok ? &error : nullptr);  // the frames still queued
    ok = ok && written;
    runtime.stopMusic();  // finishes music.wav
    if (CaptureInterrupt::received()) {
        if (ffmpeg) ffmpeg->finish();
        return reportInterrupted(target, options, png);
    }
    if (!ok) {
        std::fprintf(stderr, "zemb: capture: %s\n", error.c_str());
        if (ffmpeg && ffmpeg->finish() != 0) reportFfmpegFailure(target.logPath, "encoding");
        cleanUp(target);
        return 1;
    }
    if (ffmpeg) {
        // The sound is encoded while the video encoder works through its last frames.
        const auto audio = ChildProcess::start(audioEncoderCommand(target), target.audioLogPath, &error);
        if (ffmpeg->finish() != 0) {
            reportFfmpegFailure(target.logPath, "encoding the frames");
            if (audio) audio->finish();
            cleanUp(target);
            return 1;
        }
        if (!audio || audio->finish() != 0) {
            if (CaptureInterrupt::received()) return reportInterrupted(target, options, nullptr);
            if (audio)
                reportFfmpegFailure(target.audioLogPath, "encoding the sound");
            else
                std::fprintf(stderr, "zemb: %s\n", error.c_str());
            cleanUp(target);
            return 1;
        }
        if (runProgram(muxCommand(target, target.partialOut), target.logPath) != 0) {
            if (CaptureInterrupt::received()) return reportInterrupted(target, options, nullptr);
            reportFfmpegFailure(target.logPath, "adding the sound");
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
    std::fprintf(stderr, "zemb: captured %lld %s (%.1f s at %d fps) in %.1f s: %.2fx real time\n",
                 static_cast<long long>(run.frames), countNoun(run.frames, "frame").c_str(), run.seconds, options.fps,
                 run.wallSeconds,
                 run.wallSeconds > 0 ? run.seconds / run.wallSeconds : 0.0);
    std::printf("%s\n", options.out.c_str());
    return 0;
}

}  // namespace zemb
