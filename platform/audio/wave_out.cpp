/*
 * Implements the waveOut calls on top of the AudioDevice backends. selectAudioOutput stores the
 * kind and capture path under a mutex. waveOutOpen checks the format, opens that backend and
 * returns the raw device as the handle. Write, GetPosition, Reset and Close forward to play,
 * position and reset, while Prepare and Unprepare only toggle WHDR_PREPARED, which a write
 * requires.
 */
#include "platform/audio/wave_out.h"

#include <atomic>
#include <mutex>

#include "platform/audio/audio_device.h"

namespace zemb {

namespace {

std::mutex gSelectionMutex;
AudioOutputKind gKind = AudioOutputKind::Automatic;
std::string gCapturePath;
std::atomic<const char*> gOpenedBackend{""};
std::atomic<void (*)()> gRefill{nullptr};

// Accepts 16-bit mono or stereo at 8 to 192 kHz, with 2 bytes per channel in a frame (4 for
// stereo).
bool supportedFormat(const WAVEFORMATEX& f) {
    return f.wFormatTag == WAVE_FORMAT_PCM && f.wBitsPerSample == 16 && (f.nChannels == 1 || f.nChannels == 2) &&
           f.nSamplesPerSec >= 8000 && f.nSamplesPerSec <= 192000 && f.nBlockAlign == f.nChannels * 2;
}

std::unique_ptr<AudioDevice> openSelected(const WAVEFORMATEX& format) {
    AudioOutputKind kind;
    std::string path;
    {
        std::lock_guard lock(gSelectionMutex);
        kind = gKind;
        path = gCapturePath;
    }
    std::unique_ptr<AudioDevice> device;
    const char* name = "";
    switch (kind) {
    // Only Automatic falls back: with no sound device it opens the silent output. Device has no
    // fallback, and Capture fails when the path is empty or the file cannot be created.
    case AudioOutputKind::Automatic:
        device = openSoundDevice(format);
        name = kSoundDeviceName;
        if (!device) {
            device = openNullAudioDevice(format);
            name = "null";
        }
        break;
    case AudioOutputKind::Device: device = openSoundDevice(format); name = kSoundDeviceName; break;
    case AudioOutputKind::Null: device = openNullAudioDevice(format); name = "null"; break;
    case AudioOutputKind::Capture: device = openCaptureAudioDevice(format, path); name = "capture"; break;
    }
    // Only a successful open records its name, so a failed open leaves the previous name in place.
    if (device) gOpenedBackend.store(name);
    return device;
}

}  // namespace

void selectAudioOutput(AudioOutputKind kind, const std::string& capturePath) {
    std::lock_guard lock(gSelectionMutex);
    gKind = kind;
    gCapturePath = capturePath;
}

AudioOutputKind selectedAudioOutput() {
    std::lock_guard lock(gSelectionMutex);
    return gKind;
}

const char* openedAudioBackend() { return gOpenedBackend.load(); }

MMRESULT waveOutOpen(HWAVEOUT* handle, UINT, const WAVEFORMATEX* format, DWORD_PTR, DWORD_PTR, DWORD) {
    // The handle is cleared once both pointers are checked, so every later failure leaves it null.
    if (!handle || !format) return MMSYSERR_INVALPARAM;
    *handle = nullptr;
    if (!supportedFormat(*format)) return WAVERR_BADFORMAT;
    std::unique_ptr<AudioDevice> device = openSelected(*format);
    if (!device) return MMSYSERR_NODRIVER;
    *handle = device.release();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT) {
    if (!handle) return MMSYSERR_INVALHANDLE;
    if (!header) return MMSYSERR_INVALPARAM;
    header->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT handle, WAVEHDR* header, UINT size) { return waveOutWriteFrom(handle, header, size, 0); }

MMRESULT waveOutWriteFrom(HWAVEOUT handle, WAVEHDR* header, UINT, DWORD startByte) {
    if (!handle) return MMSYSERR_INVALHANDLE;
    if (!header || !header->lpData) return MMSYSERR_INVALPARAM;
    if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    // startByte must be a multiple of 4 and, unless it is 0, inside the buffer. For 4096 bytes,
    // 4092 passes while 4096 and 6 are refused.
    if (startByte % 4 != 0 || (startByte > 0 && startByte >= header->dwBufferLength)) return MMSYSERR_INVALPARAM;
    handle->play(reinterpret_cast<const std::uint8_t*>(header->lpData), header->dwBufferLength, startByte);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetPosition(HWAVEOUT handle, MMTIME* time, UINT) {
    if (!handle) return MMSYSERR_INVALHANDLE;
    if (!time) return MMSYSERR_INVALPARAM;
    time->wType = TIME_BYTES;
    time->u.cb = handle->position();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT) {
    if (!handle) return MMSYSERR_INVALHANDLE;
    if (!header) return MMSYSERR_INVALPARAM;
    header->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT handle) {
    if (!handle) return MMSYSERR_INVALHANDLE;
    handle->reset();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT handle) {
    if (!handle) return MMSYSERR_INVALHANDLE;
    // Reset comes first so the backend stops reading the caller's buffer before it is destroyed.
    handle->reset();
    delete handle;
    return MMSYSERR_NOERROR;
}

void setAudioRefill(void (*refill)()) { gRefill.store(refill); }

void runAudioRefill() {
    // The pointer is loaded once, so the routine that is called is the one just read, even if
    // setAudioRefill changes it in the meantime.
    if (auto refill = gRefill.load()) refill();
}

}  // namespace zemb
