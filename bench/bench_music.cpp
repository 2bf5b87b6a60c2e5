// Mixing speed of a dense 14-channel module as "times real time" (one core,
// mixBlock after mixBlock, no file writing), and the cost of one audio-thread
// wake-up. The module is built in code: a note on every row of every channel.
// Also the start-up's composition of the demo's module from its embedded score.
#include <benchmark/benchmark.h>

#include <cmath>

#include "content/embedded.h"
#include "music/mixer.h"
#include "music/render.h"
#include "music/sequencer.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/wave_out.h"

namespace {

using namespace zemb;

constexpr int kChannels = 14;
constexpr int kRows = 64;

// A sample of `length` frames: a decaying mix of two partials.
Sample makeSample(std::uint32_t length, std::uint8_t loopType, std::uint32_t loopStart, double period) {
    Sample s{};
    s.length = length;
    s.loopType = loopType;
    s.loopStart = loopType == kLoopNone ? 0 : loopStart;
    s.loopLength = length - s.loopStart;
    s.volume = 48;
    s.panning = 128;
    s.data.assign(length + kSampleGuardFrames, 0);
    for (std::uint32_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i);
        const double v = std::sin(t * 6.2831853 / period) + 0.3 * std::sin(t * 6.2831853 * 3.01 / period);
        s.data[i] = static_cast<std::int16_t>(12000.0 * v * std::exp(-t / (4.0 * length)));
    }
    if (loopType == kLoopForward) s.data[length] = s.data[s.loopStart];
    if (loopType == kLoopPingPong) s.data[length] = s.data[length - 1];
    return s;
}

// Eight instruments (forward, ping-pong and one-shot samples, some with a
// volume envelope) and two patterns with a note in every cell.
Song* denseSong() {
    auto* song = new Song{};
    song->channelCount = kChannels;
    song->songLength = 2;
    song->orderTable[1] = 1;
    song->patternCount = song->ordersUsed = song->filePatternCount = 2;
    song->instrumentCount = 8;
    song->flags = kLinearFrequencies;
    song->defaultTempo = 3;
    song->defaultBpm = 136;
    song->initialGlobalVolume = 64;
    song->tickHandler = playerTick;
    song->instruments.resize(8);
    for (int i = 0; i < 8; ++i) {
        Instrument& ins = song->instruments[static_cast<size_t>(i)];
        ins.sampleCount = 1;
        ins.ownSamples = std::make_unique<Sample[]>(1);
        const std::uint8_t loop = i % 3 == 0 ? kLoopForward : i % 3 == 1 ? kLoopPingPong : kLoopNone;
        ins.ownSamples[0] = makeSample(4000 + 3000u * static_cast<std::uint32_t>(i), loop, 1000, 20.0 + 7 * i);
        ins.samples.fill(&emptySample());
        ins.samples[0] = &ins.ownSamples[0];
        if (i % 2 == 0) {
            ins.volumeEnvelope[0] = {0, 64};
            ins.volumeEnvelope[1] = {8, 40};
            ins.volumeEnvelope[2] = {40, 0};
            ins.volumePointCount = 3;
            ins.volumeType = kEnvelopeOn;
        }
        ins.fadeout = 512;
    }
    song->patterns.resize(2);
    for (int p = 0; p < 2; ++p) {
        Pattern& pattern = song->patterns[static_cast<size_t>(p)];
        pattern.rows = kRows;
        pattern.cells.resize(kRows * kChannels);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kChannels; ++c) {
                PatternCell& cell = pattern.cells[static_cast<size_t>(r * kChannels + c)];
                cell.note = static_cast<std::uint8_t>(30 + (r * 5 + c * 7 + p * 3) % 48);
                cell.instrument = static_cast<std::uint8_t>(1 + (c + r) % 8);
                cell.volume = static_cast<std::uint8_t>(0x20 + (r + c) % 0x30);
                if (c % 4 == 1) cell.effectType = 0x8, cell.effectParameter = static_cast<std::uint8_t>(c * 18);
                if (c % 5 == 2) cell.effectType = 0x0, cell.effectParameter = 0x37;
            }
    }
    return song;
}

void BM_MixDense14Channels(benchmark::State& state) {
    Song* song = denseSong();
    beginRender(*song, 44100);
    const int frames = renderBlockFrames();
    for (int i = 0; i < 200; ++i) renderBlock();  // into steady state
    std::int64_t mixed = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderBlock());
        mixed += frames;
    }
    int active = 0;
    for (int v = 0; v < kMixedVoices; ++v) active += voices()[static_cast<size_t>(v)].sample != nullptr;
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(mixed) / 44100.0, benchmark::Counter::kIsRate);
    state.counters["voices"] = active;
    endRender();
    delete song;
}
BENCHMARK(BM_MixDense14Channels)->Unit(benchmark::kMicrosecond);

// One wake-up of the audio thread in steady state: the position query and
// the refill of the one block the device has finished.
void BM_AudioThreadWakeUp(benchmark::State& state) {
    Song* song = denseSong();
    beginRender(*song, 44100);
    selectAudioOutput(AudioOutputKind::Null);
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    HWAVEOUT handle = nullptr;
    waveOutOpen(&handle, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL);
    for (auto _ : state) {
        MMTIME time{};
        time.wType = TIME_BYTES;
        waveOutGetPosition(handle, &time, sizeof(MMTIME));
        benchmark::DoNotOptimize(time.u.cb);
        mixBlock();
    }
    waveOutClose(handle);
    endRender();
    delete song;
}
BENCHMARK(BM_AudioThreadWakeUp)->Unit(benchmark::kMicrosecond);

// A wake-up that finds nothing to refill (four of five in steady state).
void BM_AudioThreadIdleWakeUp(benchmark::State& state) {
    selectAudioOutput(AudioOutputKind::Null);
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    HWAVEOUT handle = nullptr;
    waveOutOpen(&handle, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL);
    for (auto _ : state) {
        MMTIME time{};
        time.wType = TIME_BYTES;
        waveOutGetPosition(handle, &time, sizeof(MMTIME));
        benchmark::DoNotOptimize(time.u.cb);
    }
    waveOutClose(handle);
}
BENCHMARK(BM_AudioThreadIdleWakeUp);

// What the programs add to their start-up: the demo's module composed from the
// embedded score (synthesised samples, patterns, the XM bytes).
void BM_ComposeEmbeddedModule(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> module = composeEmbeddedModule();
        bytes = module.size();
        benchmark::DoNotOptimize(module.data());
    }
    state.counters["module_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ComposeEmbeddedModule)->Unit(benchmark::kMillisecond);

}  // namespace
