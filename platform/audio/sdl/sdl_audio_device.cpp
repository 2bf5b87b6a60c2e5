// The sound device through SDL2 audio: the callback copies from the looping
// ring and counts the bytes it has handed to the device.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/audio/audio_device.h"
#include "platform/debug/debug_output.h"

namespace zemb {

namespace {

// Sends standard error to /dev/null while it lives, unless tracing is on: the
// sound libraries SDL probes (ALSA, PulseAudio) print their own complaints
// when there is no sound card; the caller says it once, in its own words.
class QuietStderr {
public:
    QuietStderr() {
        if (debugTraceEnabled()) return;
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ < 0 || null < 0 || ::dup2(null, STDERR_FILENO) < 0) restore();
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() { restore(); }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    int saved_ = -1;
};

class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        if (initialized_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool open(const WAVEFORMATEX& format) {
        QuietStderr quiet;
        initialized_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!initialized_) return false;
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(format.nSamplesPerSec);
        want.format = AUDIO_S16LSB;
        want.channels = static_cast<Uint8>(format.nChannels);
        want.samples = 1024;
        want.callback = &SdlAudioDevice::callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if the device differs
        return device_ != 0;
    }

    void play(const std::uint8_t* ring, std::uint32_t bytes, std::uint32_t start) override {
        SDL_LockAudioDevice(device_);
        ring_ = ring;
        ringBytes_ = bytes;
        offset_ = bytes > 0 ? start % bytes : 0;
        played_.store(start);
        SDL_UnlockAudioDevice(device_);
        SDL_PauseAudioDevice(device_, 0);
    }

    std::uint32_t position() override { return played_.load(); }

    void reset() override {
        SDL_PauseAudioDevice(device_, 1);
        SDL_LockAudioDevice(device_);
        ring_ = nullptr;
        ringBytes_ = 0;
        SDL_UnlockAudioDevice(device_);
    }

private:
    static void callback(void* self, Uint8* stream, int length) {
        static_cast<SdlAudioDevice*>(self)->fill(stream, static_cast<std::uint32_t>(length));
    }

    // Runs on SDL's audio thread with the device locked.
    void fill(Uint8* stream, std::uint32_t length) {
        if (!ring_ || ringBytes_ == 0) {
            std::memset(stream, 0, length);
            return;
        }
        std::uint32_t done = 0;
        while (done < length) {
            const std::uint32_t n = std::min(length - done, ringBytes_ - offset_);
            std::memcpy(stream + done, ring_ + offset_, n);
            done += n;
            offset_ = (offset_ + n) % ringBytes_;
        }
        played_.fetch_add(length);
    }

    bool initialized_ = false;
    SDL_AudioDeviceID device_ = 0;
    const std::uint8_t* ring_ = nullptr;
    std::uint32_t ringBytes_ = 0;
    std::uint32_t offset_ = 0;
    std::atomic<std::uint32_t> played_{0};
};

}  // namespace

const char* const kSoundDeviceName = "sdl";

std::unique_ptr<AudioDevice> openSoundDevice(const WAVEFORMATEX& format) {
    auto device = std::make_unique<SdlAudioDevice>();
    if (!device->open(format)) return nullptr;
    return device;
}

}  // namespace zemb
