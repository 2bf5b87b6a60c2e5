/*
 * Holds the mixer's process-wide state: the voice table, the block and ring sizes derived from the
 * output rate, both rings, the ring index and the song whose ticks drive mixing. configureMixer
 * must run before allocateRings, and both must run before mixBlock. mixBlock mixes one block of
 * voices into the float ring at the ring index, running the song's tick handler at each tick
 * boundary, then converts the block to PCM. mixSilently repeats mixBlock to advance the song
 * without playing it.
 */
#include "music/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "music/voice_mixing.h"

namespace zemb {

namespace {

std::array<Voice, kVoiceCount> gVoices;
MixerConfig gConfig;
std::int32_t gOutputRate = 44100;
std::vector<std::int16_t> gPcmRing;
std::vector<float> gFloatStorage;  // 256 bytes more than the ring, which starts 16-byte aligned
float* gFloatRing = nullptr;
int gRingIndex = 0;
Song* gCurrentSong = nullptr;

constexpr size_t kFloatRingSlack = 256 / sizeof(float);

}  // namespace

std::array<Voice, kVoiceCount>& voices() { return gVoices; }

void resetVoices() {
    for (int i = 0; i < kVoiceCount; ++i) {
        gVoices[static_cast<size_t>(i)] = Voice{};
        // Voice{} also zeroes index, so each entry's place in the table is written back after
        // clearing.
        gVoices[static_cast<size_t>(i)].index = i;
        gVoices[static_cast<size_t>(i)].direction = kForward;
    }
}

void configureMixer(std::int32_t rate) {
    gOutputRate = rate > 0 ? rate : 44100;
    gConfig.rate = gOutputRate;
    // At 44,100 Hz the ramp is 128 frames and a block is 20 ms rounded up to a multiple of 4: (882
    // + 3) & ~3 = 884. The ring is then 50 x 884 x 2 = 88,400 frames in 100 blocks. At 48,000 Hz
    // the ramp is 139 frames and a block is 960.
    gConfig.rampLength = std::max(gOutputRate * 128 / 44100, 1);
    gConfig.blockFrames = (gOutputRate * 20 / 1000 + 3) & ~3;
    gConfig.ringFrames = (kBufferLengthMs / 20) * gConfig.blockFrames * 2;
    gConfig.blocks = gConfig.ringFrames / gConfig.blockFrames;
    resetVoices();
}

const MixerConfig& mixerConfig() { return gConfig; }

std::int32_t outputRate() { return gOutputRate; }
void setOutputRate(std::int32_t rate) { gOutputRate = rate > 0 ? rate : 44100; }

void resetMixer() {
    // The rings go before the config is cleared; blockFrames 0 then makes mixBlock and
    // allocateRings do nothing.
    releaseFloatRing();
    releasePcmRing();
    gConfig = MixerConfig{};
    gOutputRate = 44100;
    gRingIndex = 0;
    gCurrentSong = nullptr;
    resetVoices();
}

bool allocateRings() {
    if (gConfig.blockFrames <= 0) return false;
    const size_t samples = static_cast<size_t>(gConfig.ringFrames) * 2;
    gPcmRing.assign(samples, 0);
    gFloatStorage.assign(samples + kFloatRingSlack, 0.0f);
    const auto address = reinterpret_cast<std::uintptr_t>(gFloatStorage.data());
    // Skips the bytes up to the next 16-byte boundary, which the 64 floats of slack cover.
    gFloatRing = gFloatStorage.data() + ((16 - address % 16) % 16) / sizeof(float);
    return true;
}

void releaseFloatRing() {
    gFloatStorage = {};
    gFloatRing = nullptr;
}

void releasePcmRing() { gPcmRing = {}; }
bool floatRingAllocated() { return gFloatRing != nullptr; }
std::int16_t* pcmRing() { return gPcmRing.empty() ? nullptr : gPcmRing.data(); }
const float* floatRing() { return gFloatRing; }
std::int32_t pcmRingBytes() { return static_cast<std::int32_t>(gPcmRing.size() * sizeof(std::int16_t)); }

int ringIndex() { return gRingIndex; }
void setRingIndex(int index) { gRingIndex = index; }

Song* currentSong() { return gCurrentSong; }
void setCurrentSong(Song* song) { gCurrentSong = song; }

// A tick begins exactly frames-per-tick frames after the previous one,
// whatever the block boundaries: its sequencer work runs just before its
// first frame is mixed, and a tick inside a block splits the block's mixing.
void mixBlock() {
    const int frames = gConfig.blockFrames;
    if (frames <= 0 || !gFloatRing || gPcmRing.empty()) return;
    float* block = gFloatRing + static_cast<size_t>(gRingIndex) * static_cast<size_t>(frames) * 2;
    std::memset(block, 0, static_cast<size_t>(frames) * 2 * sizeof(float));
    Song* song = gCurrentSong;
    const bool ticking = song && song->tickHandler;
    int done = 0;
    // The tick count carries across blocks. With 884-frame blocks, 882 frames per tick and 300
    // left, the block mixes 300 frames, runs a tick, mixes 584 more and stores 298.
    int left = ticking ? song->framesLeftInTick : frames;
    while (done < frames) {
        if (left <= 0) {
            song->tickHandler(*song);
            // At least 1, so a zero tick length cannot stall the loop.
            left = std::max(song->framesPerTick, 1);
        }
        const int n = std::min(left, frames - done);
        mixVoices(block + static_cast<size_t>(done) * 2, n);
        done += n;
        left -= n;
    }
    if (ticking) song->framesLeftInTick = left;
    convertToPcm(gPcmRing.data() + static_cast<size_t>(gRingIndex) * static_cast<size_t>(frames) * 2, block, frames);
    if (++gRingIndex >= gConfig.blocks) gRingIndex = 0;
}

int mixSilently(double seconds) {
    const int frames = gConfig.blockFrames;
    if (frames <= 0 || !(seconds > 0)) return 0;
    // Whole frames, with a tolerance that keeps exact frame counts from losing one to rounding.
    const auto total = static_cast<std::int64_t>(std::floor(std::min(seconds, 24.0 * 3600.0) * gConfig.rate + 1e-6));
    // At 1 second and 44,100 Hz: 44,100 frames make 49 blocks of 884 (43,316 frames), and 784 is
    // returned.
    const std::int64_t blocks = total / frames;
    for (std::int64_t b = 0; b < blocks; ++b) mixBlock();
    return static_cast<int>(total - blocks * frames);
}

void mixVoices(float* destination, int n) {
    // Long calls are cut into pieces of at most 2^20 frames, which keeps the
    // frame counts of mixVoice's passes small.
    constexpr int kMaxFramesPerCall = 1 << 20;
    while (n > 0) {
        const int frames = std::min(n, kMaxFramesPerCall);
        for (int v = 0; v < kMixedVoices; ++v) {
            Voice& voice = gVoices[static_cast<size_t>(v)];
            // Only the first 64 voices are mixed, and of those only the ones holding a sample.
            if (voice.sample) mixVoice(voice, destination, frames, gConfig.rampLength);
        }
        destination += static_cast<size_t>(frames) * 2;
        n -= frames;
    }
}

}  // namespace zemb
