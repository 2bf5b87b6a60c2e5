// The silent output: nothing is played, the position follows the clock.
#include <atomic>

#include "platform/audio/audio_device.h"
#include "platform/clock/clock.h"

namespace zemb {

namespace {

class NullAudioDevice final : public AudioDevice {
public:
    explicit NullAudioDevice(const WAVEFORMATEX& format) : format_(format) {}

    void play(const std::uint8_t*, std::uint32_t, std::uint32_t start) override {
        startMs_.store(timeGetTime());
        startByte_.store(start);
        playing_.store(true);
    }

    // Whole frames of the milliseconds since play, in bytes, after the start.
    std::uint32_t position() override {
        if (!playing_.load()) return 0;
        const std::uint64_t elapsed = static_cast<std::uint32_t>(timeGetTime() - startMs_.load());
        const std::uint64_t frames = elapsed * format_.nSamplesPerSec / 1000;
        return static_cast<std::uint32_t>(startByte_.load() + frames * format_.nBlockAlign);
    }

    void reset() override { playing_.store(false); }

private:
    WAVEFORMATEX format_;
    std::atomic<std::uint32_t> startMs_{0};
    std::atomic<std::uint32_t> startByte_{0};
    std::atomic<bool> playing_{false};
};

}  // namespace

std::unique_ptr<AudioDevice> openNullAudioDevice(const WAVEFORMATEX& format) {
    return std::make_unique<NullAudioDevice>(format);
}

}  // namespace zemb
