// The capture output: the play position follows the virtual clock, and the
// bytes that the position passes are appended to a WAV file, read from the
// ring just before the mixer refills them.
#include <cmath>
#include <mutex>

#include "platform/audio/audio_device.h"
#include "platform/audio/capture_audio.h"
#include "platform/audio/wav_file.h"
#include "platform/clock/clock.h"

namespace zemb {

namespace {

std::mutex gLiveMutex;
std::uint64_t gCapturedBytes = 0;  // of the live (or last) capture device

double clockMs() { return isVirtualClock() ? virtualClockMs() : static_cast<double>(timeGetTime()); }

class CaptureAudioDevice final : public AudioDevice {
public:
    explicit CaptureAudioDevice(const WAVEFORMATEX& format) : format_(format) {}
    ~CaptureAudioDevice() override { wav_.close(); }

    bool open(const std::string& path) {
        std::lock_guard lock(gLiveMutex);
        gCapturedBytes = 0;
        return !path.empty() && wav_.create(path, format_.nSamplesPerSec, format_.nChannels);
    }

    // The file takes the sound from `start` on: a seek inside the first block
    // leaves nothing before the moment it asked for.
    void play(const std::uint8_t* ring, std::uint32_t bytes, std::uint32_t start) override {
        std::lock_guard lock(mutex_);
        ring_ = ring;
        ringBytes_ = bytes;
        startMs_ = clockMs();
        startByte_ = start;
        written_ = start;
    }

    std::uint32_t position() override {
        std::lock_guard lock(mutex_);
        if (!ring_) return 0;
        const std::uint64_t position = bytesPlayed();
        appendUpTo(position);
        return static_cast<std::uint32_t>(position);
    }

    void reset() override {
        std::lock_guard lock(mutex_);
        if (ring_) appendUpTo(bytesPlayed());
        ring_ = nullptr;
        ringBytes_ = 0;
    }

private:
    // The start, then whole frames of the clock time since play (a tiny
    // tolerance keeps frame steps of 1000/N ms from losing a frame to rounding).
    std::uint64_t bytesPlayed() const {
        const double ms = clockMs() - startMs_;
        if (ms <= 0) return startByte_;
        const auto frames = static_cast<std::uint64_t>(std::floor(ms * format_.nSamplesPerSec / 1000.0 + 1e-6));
        return startByte_ + frames * format_.nBlockAlign;
    }

    // Appends what passed since the last look; if more than a ring passed,
    // the device has replayed the ring, and so does the file.
    void appendUpTo(std::uint64_t position) {
        while (written_ < position && ringBytes_ > 0) {
            const std::uint64_t offset = written_ % ringBytes_;
            const std::uint64_t n = std::min<std::uint64_t>(position - written_, ringBytes_ - offset);
            wav_.append(ring_ + offset, static_cast<std::size_t>(n));
            written_ += n;
        }
        std::lock_guard lock(gLiveMutex);
        gCapturedBytes = wav_.dataBytes();
    }

    WAVEFORMATEX format_;
    std::mutex mutex_;
    WavFile wav_;
    const std::uint8_t* ring_ = nullptr;
    std::uint32_t ringBytes_ = 0;
    double startMs_ = 0;
    std::uint64_t startByte_ = 0;
    std::uint64_t written_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> openCaptureAudioDevice(const WAVEFORMATEX& format, const std::string& path) {
    auto device = std::make_unique<CaptureAudioDevice>(format);
    if (!device->open(path)) return nullptr;
    return device;
}

std::uint64_t capturedAudioBytes() {
    std::lock_guard lock(gLiveMutex);
    return gCapturedBytes;
}

}  // namespace zemb
