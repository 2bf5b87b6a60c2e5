// The sound device in the browser: Web Audio. An AudioWorklet node plays from
// a short queue of buffers and asks the page's thread for the next one when
// the queue runs low; we copy it from the looping ring, count the bytes played,
// and then let the music refill the blocks the device has left (there is no
// audio thread of ours). A browser without AudioWorklet gets a
// ScriptProcessorNode that asks the same way. The AudioContext itself is made
// by the page on the user's click (browsers start sound only after a gesture)
// and asked for 44,100 Hz; should the browser run it at another rate, the ring
// is read at the matching step.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/audio_device.h"

namespace zemb {

namespace {

class WebAudioDevice;
WebAudioDevice* gActive = nullptr;

// Opens the context and, where there is one, loads the worklet's processor:
// it plays queued [left, right] buffers and posts a request whenever fewer
// than `low` frames are left and none is on its way.
EM_JS(int, zembAudioOpen, (int rate), {
    var ctx = Module.zembAudioContext;
    if (!ctx) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return 0;
        try { ctx = new Context({sampleRate: rate}); } catch (e) { ctx = new Context(); }
        Module.zembAudioContext = ctx;
    }
    if (ctx.state === 'suspended') ctx.resume();
    if (ctx.audioWorklet && !Module.zembAudioWorklet) {
        var code = "class ZembFeed extends AudioWorkletProcessor {" +
            " constructor() { super(); this.queue = []; this.offset = 0; this.frames = 0; this.asked = false;" +
            "  this.port.onmessage = (e) => { this.queue.push(e.data); this.frames += e.data[0].length; this.asked = false; }; }" +
            " process(inputs, outputs) { const out = outputs[0], n = out[0].length; let done = 0;" +
            "  while (done < n && this.queue.length) { const b = this.queue[0];" +
            "   const take = Math.min(n - done, b[0].length - this.offset);" +
            "   for (let c = 0; c < out.length; ++c) out[c].set(b[c].subarray(this.offset, this.offset + take), done);" +
            "   done += take; this.offset += take; this.frames -= take;" +
            "   if (this.offset === b[0].length) { this.queue.shift(); this.offset = 0; } }" +
            "  if (this.frames < 6144 && !this.asked) { this.asked = true; this.port.postMessage(0); }" +
            "  return true; } }" +
            " registerProcessor('zemb-feed', ZembFeed);";
        var url = URL.createObjectURL(new Blob([code], {type: 'application/javascript'}));
        Module.zembAudioWorklet = ctx.audioWorklet.addModule(url).then(function() { return true; },
                                                                        function() { return false; });
    }
    return ctx.sampleRate | 0;
});

EM_JS(void, zembAudioStart, (), {
    var ctx = Module.zembAudioContext;
    var frames = 2048;
    if (!Module.zembAudioBuffers) Module.zembAudioBuffers = [Module._malloc(4096 * 4), Module._malloc(4096 * 4)];
    var left = Module.zembAudioBuffers[0], right = Module.zembAudioBuffers[1];
    // The next `n` frames of the music as two new arrays, noting the loudest sample
    // (a sign of life for tests and the console).
    function next(n) {
        Module._zemb_audio_fill(left, right, n);
        var l = HEAPF32.slice(left >> 2, (left >> 2) + n), r = HEAPF32.slice(right >> 2, (right >> 2) + n);
        var peak = Module.zembAudioPeak || 0;
        for (var i = 0; i < n; i += 32) peak = Math.max(peak, Math.abs(l[i]));
        Module.zembAudioPeak = peak;
        return [l, r];
    }
    var run = (Module.zembAudioRun || 0) + 1;
    Module.zembAudioRun = run;
    Module.zembAudioPlaying = true;
    function connect(node) {
        if (Module.zembAudioRun !== run) { node.disconnect(); return; }  // stopped before it could start
        node.connect(ctx.destination);
        Module.zembAudioNode = node;
    }
    (Module.zembAudioWorklet || Promise.resolve(false)).then(function(worklet) {
        if (Module.zembAudioRun !== run) return;
        if (worklet) {
            var node = new AudioWorkletNode(ctx, 'zemb-feed', {numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2]});
            node.port.onmessage = function() {
                if (Module.zembAudioRun !== run) return;
                var b = next(frames);
                node.port.postMessage(b, [b[0].buffer, b[1].buffer]);
            };
            connect(node);
        } else {
            var processor = ctx.createScriptProcessor(4096, 0, 2);
            processor.onaudioprocess = function(e) {
                var out = e.outputBuffer, b = next(Math.min(out.length, 4096));
                out.getChannelData(0).set(b[0]);
                out.getChannelData(1).set(b[1]);
            };
            connect(processor);
        }
        if (ctx.state === 'suspended') ctx.resume();
    });
});

EM_JS(void, zembAudioStop, (), {
    Module.zembAudioRun = (Module.zembAudioRun || 0) + 1;
    if (Module.zembAudioNode) {
        if (Module.zembAudioNode.port) Module.zembAudioNode.port.onmessage = null;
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
