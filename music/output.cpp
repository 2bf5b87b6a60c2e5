#include "music/output.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "music/loader.h"
#include "music/mixer.h"
#include "music/sequencer.h"
#include "platform/audio/thread_priority.h"
#include "platform/audio/wave_out.h"

namespace zemb {

namespace {

constexpr int kRingBlocks = 100;  // (1000 / 20) x 2 at every rate

HWAVEOUT gHandle = nullptr;
WAVEHDR gHeader{};
std::thread gThread;

// The flags shared between the threads; each is written by one side and
// polled by the other. stopPlayback relies on the order: stop, busy clear,
// done, and only then the buffers are released.
std::atomic<std::uint8_t> gStop{0};
std::atomic<std::uint8_t> gBusy{0};
std::atomic<std::uint8_t> gDone{1};

// What the status reports: the song position at the start of every block of
// the ring, the device's frames and the block it plays.
std::array<std::atomic<std::uint64_t>, kRingBlocks> gBlockPositions{};
std::atomic<std::uint64_t> gFramesPlayed{0};
std::atomic<int> gPlayingBlock{0};
std::atomic<bool> gPlaying{false};
std::uint32_t gLastDeviceBytes = 0;

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::uint64_t packPosition(const Song& song) {
    auto field = [](std::int64_t v) { return static_cast<std::uint64_t>(std::clamp<std::int64_t>(v, 0, 0xFFFF)); };
    return field(song.orderPosition) | field(song.row) << 16 | field(song.tick) << 32 | field(song.loopCount) << 48;
}

// Records where the song stands, then mixes the block at the ring index.
void mixNextBlock() {
    if (Song* song = currentSong(); song && ringIndex() < kRingBlocks)
        gBlockPositions[static_cast<size_t>(ringIndex())].store(packPosition(*song), std::memory_order_relaxed);
    mixBlock();
}

WAVEFORMATEX pcmFormat(std::int32_t rate) {
    const auto r = static_cast<DWORD>(rate);
    return WAVEFORMATEX{WAVE_FORMAT_PCM, 2, r, r * 4, 4, 16, 0};
}

// The PCM ring and the wave header that describes it. An older ring is
// released only after the device has been reset, so it is never read freed.
void prepareRing() {
    if (pcmRing()) waveOutReset(gHandle);
    allocateRings();
    gHeader = WAVEHDR{};
    gHeader.lpData = reinterpret_cast<char*>(pcmRing());
    gHeader.dwBufferLength = static_cast<DWORD>(pcmRingBytes());
    gHeader.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    gHeader.dwLoops = 0xFFFFFFFFu;
    waveOutPrepareHeader(gHandle, &gHeader, sizeof(WAVEHDR));
}

void publishDevicePosition(std::uint32_t bytes, int playingBlock) {
    gFramesPlayed.fetch_add((bytes - gLastDeviceBytes) / 4, std::memory_order_relaxed);
    gLastDeviceBytes = bytes;
    gPlayingBlock.store(playingBlock, std::memory_order_relaxed);
}

}  // namespace

bool openOutput(std::int32_t rate) {
    if (!fileCallbacksInstalled()) return false;
    closeOutput();
    setOutputRate(rate);
    const WAVEFORMATEX format = pcmFormat(rate);
    if (waveOutOpen(&gHandle, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return false;
    configureMixer(rate);
    return true;
}

void closeOutput() {
    if (gThread.joinable() && currentSong()) stopPlayback(currentSong());
    waveOutReset(gHandle);
    waveOutClose(gHandle);
    gHandle = nullptr;
    releasePcmRing();
    gHeader = WAVEHDR{};
    gPlaying.store(false);
}

bool outputOpen() { return gHandle != nullptr; }

// Without an open output the mixer has no block size, and nothing plays.
bool startPlayback(Song* song) { return startPlaybackAt(song, 0.0); }

bool startPlaybackAt(Song* song, double seconds) {
    if (!song) return false;
    stopPlayback(song);
    if (!gHandle || mixerConfig().blockFrames <= 0) return false;
    resetVoices();  // no voice may keep a sample of an earlier song
    rewindSong(*song);
    setCurrentSong(song);
    prepareRing();
    const int leadFrames = seconds > 0 ? mixSilently(seconds) : 0;
    setRingIndex(0);
    do mixNextBlock();
    while (ringIndex() != 0);
    // The device starts `leadFrames` into the first block: the played count starts there.
    const auto startByte = static_cast<std::uint32_t>(leadFrames) * 4;
    gLastDeviceBytes = startByte;
    gFramesPlayed.store(0);
    gPlayingBlock.store(0);
    waveOutWriteFrom(gHandle, &gHeader, sizeof(WAVEHDR), startByte);
    gPlaying.store(true);
    gStop.store(0);
    if (!audioThreadsAvailable()) {
        // One thread only: the device refills the ring itself after each buffer it takes.
        setAudioRefill(&refillPlayedBlocks);
        return true;
    }
    gDone.store(0);  // before the thread exists, so that a stop right away waits for it
    gThread = std::thread(audioThread);
    setThreadTimeCritical(gThread);
    return true;
}

bool stopPlayback(Song* song) {
    if (!song) return false;
    setAudioRefill(nullptr);
    gStop.store(1);
    while (gBusy.load()) std::this_thread::yield();
    if (gThread.joinable()) {
        while (!gDone.load()) Sleep(kStopWaitMs);
        gThread.join();
    }
    releaseFloatRing();
    if (gHeader.lpData) {
        waveOutUnprepareHeader(gHandle, &gHeader, sizeof(WAVEHDR));
        gHeader.dwFlags &= ~WHDR_PREPARED;
    }
    setCurrentSong(nullptr);
    gPlaying.store(false);
    return true;
}

bool pausePlayback(Song* song) {
    if (!stopPlayback(song)) return false;
    if (std::int16_t* ring = pcmRing()) std::fill_n(ring, pcmRingBytes() / 2, std::int16_t{0});
    return true;
}

void refillPlayedBlocks() {
    const MixerConfig config = mixerConfig();
    MMTIME time{};
    time.wType = TIME_BYTES;
    waveOutGetPosition(gHandle, &time, sizeof(MMTIME));
    const std::uint32_t framesPlayed = time.u.cb / 4;
    const int playingBlock =
        static_cast<int>((framesPlayed % static_cast<std::uint32_t>(config.ringFrames)) / config.blockFrames);
    publishDevicePosition(time.u.cb, playingBlock);
    while (ringIndex() != playingBlock) {
        gBusy.store(1);
        mixNextBlock();
        gBusy.store(0);
    }
}

int audioThread() {
    gDone.store(0);
    while (!gStop.load()) {
        refillPlayedBlocks();
        Sleep(kAudioPollMs);
    }
    gDone.store(1);
    return 0;
}

bool stopRequested() { return gStop.load() != 0; }
bool audioThreadBusy() { return gBusy.load() != 0; }
bool audioThreadDone() { return gDone.load() != 0; }

PlaybackStatus playbackStatus() {
    PlaybackStatus status;
    status.playing = gPlaying.load();
    status.framesPlayed = gFramesPlayed.load(std::memory_order_relaxed);
    const int block = gPlayingBlock.load(std::memory_order_relaxed);
    const std::uint64_t packed = gBlockPositions[static_cast<size_t>(block % kRingBlocks)].load(std::memory_order_relaxed);
    status.orderPosition = static_cast<int>(packed & 0xFFFF);
    status.row = static_cast<int>((packed >> 16) & 0xFFFF);
    status.tick = static_cast<int>((packed >> 32) & 0xFFFF);
    status.loopCount = static_cast<std::uint32_t>(packed >> 48);
    return status;
}

}  // namespace zemb
