// The sound device in the browser: Web Audio. A ScriptProcessorNode asks for
// the next buffer on the page's thread; we copy it from the looping ring,
// count the bytes played, and then let the music refill the blocks the device
// has left (there is no audio thread). The AudioContext itself is made by the
// page on the user's click (browsers start sound only after a gesture) and
// asked for 44,100 Hz; should the browser run it at another rate, the ring is
// read at the matching step.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/audio_device.h"

namespace zemb {

namespace {

class WebAudioDevice;
WebAudioDevice* gActive = nullptr;

EM_JS(int, zembAudioOpen, (int rate), {
    var ctx = Module.zembAudioContext;
    if (!ctx) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return 0;
        try { ctx = new Context({sampleRate: rate}); } catch (e) { ctx = new Context(); }
        Module.zembAudioContext = ctx;
    }
    if (ctx.state === 'suspended') ctx.resume();
    return ctx.sampleRate | 0;
});

EM_JS(void, zembAudioStart, (), {
    var ctx = Module.zembAudioContext;
    var frames = 4096;
    if (!Module.zembAudioBuffers) Module.zembAudioBuffers = [Module._malloc(frames * 4), Module._malloc(frames * 4)];
    var left = Module.zembAudioBuffers[0], right = Module.zembAudioBuffers[1];
    var node = ctx.createScriptProcessor(frames, 0, 2);
    node.onaudioprocess = function(e) {
        var out = e.outputBuffer, n = Math.min(out.length, frames);
        Module._zemb_audio_fill(left, right, n);
        var l = HEAPF32.subarray(left >> 2, (left >> 2) + n);
        out.getChannelData(0).set(l);
        out.getChannelData(1).set(HEAPF32.subarray(right >> 2, (right >> 2) + n));
        // The loudest sample so far, a sign of life for tests and the console.
        var peak = Module.zembAudioPeak || 0;
        for (var i = 0; i < n; i += 32) peak = Math.max(peak, Math.abs(l[i]));
        Module.zembAudioPeak = peak;
    };
    node.connect(ctx.destination);
    Module.zembAudioNode = node;
    Module.zembAudioPlaying = true;
    if (ctx.state === 'suspended') ctx.resume();
});

EM_JS(void, zembAudioStop, (), {
    if (Module.zembAudioNode) {
        Module.zembAudioNode.onaudioprocess = null;
        Module.zembAudioNode.disconnect();
        Module.zembAudioNode = null;
    }
    Module.zembAudioPlaying = false;
});

class WebAudioDevice final : public AudioDevice {
public:
    WebAudioDevice(int contextRate, int ringRate) : step_(double(ringRate) / contextRate) {}
    ~WebAudioDevice() override { reset(); }

    void play(const std::uint8_t* ring, std::uint32_t bytes, std::uint32_t start) override {
        reset();
        ring_ = ring;
        ringFrames_ = bytes / 4;
        position_ = ringFrames_ > 0 ? (start / 4) % ringFrames_ : 0;
        played_ = start;
        gActive = this;
        zembAudioStart();
    }

    std::uint32_t position() override { return played_; }

    void reset() override {
        if (gActive == this) {
            zembAudioStop();
            gActive = nullptr;
        }
        ring_ = nullptr;
        ringFrames_ = 0;
    }

    // One buffer for the page: `frames` samples per channel, as floats.
    void fill(float* left, float* right, int frames) {
        if (!ring_ || ringFrames_ == 0) {
            std::fill(left, left + frames, 0.0f);
            std::fill(right, right + frames, 0.0f);
            return;
        }
        const double start = position_;
        for (int i = 0; i < frames; ++i) {
            const auto frame = static_cast<std::uint32_t>(start + i * step_) % ringFrames_;
            std::int16_t sample[2];
            std::memcpy(sample, ring_ + std::size_t(frame) * 4, 4);
            left[i] = sample[0] / 32768.0f;
            right[i] = sample[1] / 32768.0f;
        }
        position_ = start + frames * step_;
        const auto consumed = static_cast<std::uint64_t>(position_) - static_cast<std::uint64_t>(start);
        played_ += static_cast<std::uint32_t>(consumed * 4);  // wraps at 2^32 as waveOut's count does
        if (position_ >= ringFrames_) position_ -= ringFrames_ * std::floor(position_ / ringFrames_);
    }

private:
    double step_;  // ring frames per output frame
    const std::uint8_t* ring_ = nullptr;
    std::uint32_t ringFrames_ = 0;
    double position_ = 0;  // in ring frames
    std::uint32_t played_ = 0;
};

}  // namespace

const char* const kSoundDeviceName = "webaudio";

std::unique_ptr<AudioDevice> openSoundDevice(const WAVEFORMATEX& format) {
    if (format.nChannels != 2) return nullptr;  // the music is stereo
    const int rate = zembAudioOpen(static_cast<int>(format.nSamplesPerSec));
    if (rate <= 0) return nullptr;
    return std::make_unique<WebAudioDevice>(rate, static_cast<int>(format.nSamplesPerSec));
}

}  // namespace zemb

extern "C" EMSCRIPTEN_KEEPALIVE void zemb_audio_fill(float* left, float* right, int frames) {
    using namespace zemb;
    if (!gActive) {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        return;
    }
    gActive->fill(left, right, frames);
    runAudioRefill();
}
