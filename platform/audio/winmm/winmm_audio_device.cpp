// The sound device on WinMM: the looping ring is one wave buffer played in an
// endless loop by WinMM's own waveOut, and the position is WinMM's count of
// played bytes. A start inside the ring is a second buffer, queued first,
// holding the ring's tail from that byte: the loop follows it.
#include <windows.h>
#include <mmsystem.h>

#include <mutex>

#include "platform/audio/audio_device.h"

namespace zemb {

namespace {

class WinmmAudioDevice final : public AudioDevice {
public:
    WinmmAudioDevice() = default;
    ~WinmmAudioDevice() override {
        if (!device_) return;
        reset();
        ::waveOutClose(device_);
    }
    WinmmAudioDevice(const WinmmAudioDevice&) = delete;
    WinmmAudioDevice& operator=(const WinmmAudioDevice&) = delete;

    bool open(const WAVEFORMATEX& format) {
        WAVEFORMATEX wanted = format;
        wanted.cbSize = 0;
        return ::waveOutOpen(&device_, WAVE_MAPPER, &wanted, 0, 0, CALLBACK_NULL) == MMSYSERR_NOERROR;
    }

    void play(const std::uint8_t* ring, std::uint32_t bytes, std::uint32_t start) override {
        std::lock_guard lock(mutex_);
        stop();
        if (!ring || bytes == 0) return;
        start_ = start < bytes ? start : 0;
        char* data = const_cast<char*>(reinterpret_cast<const char*>(ring));
        if (start_ > 0) {
            tail_ = WAVEHDR{};
            tail_.lpData = data + start_;
            tail_.dwBufferLength = bytes - start_;
            tailQueued_ = queue(tail_);
        }
        loop_ = WAVEHDR{};
        loop_.lpData = data;
        loop_.dwBufferLength = bytes;
        loop_.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
        loop_.dwLoops = 0xFFFFFFFFu;
        loopQueued_ = queue(loop_);
        played_ = start_;
    }

    std::uint32_t position() override {
        std::lock_guard lock(mutex_);
        if (!loopQueued_) return played_;
        MMTIME time{};
        time.wType = TIME_BYTES;
        if (::waveOutGetPosition(device_, &time, sizeof time) == MMSYSERR_NOERROR && time.wType == TIME_BYTES)
            played_ = start_ + time.u.cb;
        return played_;
    }

    void reset() override {
        std::lock_guard lock(mutex_);
        stop();
    }

private:
    // Prepares and writes one header; false (and unprepared) when WinMM refuses it.
    bool queue(WAVEHDR& header) {
        if (::waveOutPrepareHeader(device_, &header, sizeof header) != MMSYSERR_NOERROR) return false;
        if (::waveOutWrite(device_, &header, sizeof header) == MMSYSERR_NOERROR) return true;
        ::waveOutUnprepareHeader(device_, &header, sizeof header);
        return false;
    }

    // Stops the device and gives the buffers back; the caller holds the mutex.
    void stop() {
        if (!tailQueued_ && !loopQueued_) return;
        ::waveOutReset(device_);
        if (tailQueued_) ::waveOutUnprepareHeader(device_, &tail_, sizeof tail_);
        if (loopQueued_) ::waveOutUnprepareHeader(device_, &loop_, sizeof loop_);
        tailQueued_ = loopQueued_ = false;
    }

    std::mutex mutex_;
    ::HWAVEOUT device_ = nullptr;  // WinMM's own handle, not ours
    WAVEHDR tail_{};
    WAVEHDR loop_{};
    bool tailQueued_ = false;
    bool loopQueued_ = false;
    std::uint32_t start_ = 0;
    std::uint32_t played_ = 0;
};

}  // namespace

const char* const kSoundDeviceName = "winmm";

std::unique_ptr<AudioDevice> openSoundDevice(const WAVEFORMATEX& format) {
    auto device = std::make_unique<WinmmAudioDevice>();
    if (!device->open(format)) return nullptr;
    return device;
}

}  // namespace zemb
