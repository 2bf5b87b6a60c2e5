// The backend interface behind the waveOut operations: an open output that
// plays one looping ring of PCM bytes and counts the bytes it has played.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/wave_out.h"

namespace zemb {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts looping `ring` from byte `start` (a whole frame inside it; 0: its
    // first byte); the played count restarts at `start`.
    virtual void play(const std::uint8_t* ring, std::uint32_t bytes, std::uint32_t start) = 0;
    // Bytes played since play, plus its start, wrapping at 2^32.
    virtual std::uint32_t position() = 0;
    // Stops reading the ring.
    virtual void reset() = 0;
};

// Which backend waveOutOpen uses.
enum class AudioOutputKind {
    Automatic,  // the sound device, or the null output when there is none
    Device,     // the sound device only (opening fails without one)
    Null,       // silent; the position follows the clock
    Capture,    // the position follows the virtual clock; what plays goes to a WAV file
};

// Selects the backend for the next waveOutOpen (and the capture file).
void selectAudioOutput(AudioOutputKind kind, const std::string& capturePath = {});
AudioOutputKind selectedAudioOutput();
// The backend the last successful waveOutOpen used (kSoundDeviceName, "null", "capture"), or "".
const char* openedAudioBackend();

// Backend factories; null when the backend cannot open.
// The sound device: SDL2 audio ("sdl"), or Web Audio in a browser ("webaudio").
std::unique_ptr<AudioDevice> openSoundDevice(const WAVEFORMATEX& format);
extern const char* const kSoundDeviceName;
std::unique_ptr<AudioDevice> openNullAudioDevice(const WAVEFORMATEX& format);
std::unique_ptr<AudioDevice> openCaptureAudioDevice(const WAVEFORMATEX& format, const std::string& path);

}  // namespace zemb
