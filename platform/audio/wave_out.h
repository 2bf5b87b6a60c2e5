// Sound output in the shape of the waveOut interface: open a device for a
// PCM format, prepare and write one wave buffer that plays in an endless
// loop, ask how many bytes have been played, reset and close. The device
// behind it is one of the backends chosen with selectAudioOutput.
#pragma once

#include <cstdint>

namespace zemb {

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using MMRESULT = std::uint32_t;
using DWORD_PTR = std::uintptr_t;

class AudioDevice;
using HWAVEOUT = AudioDevice*;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

constexpr UINT WAVE_MAPPER = 0xFFFFFFFFu;
constexpr WORD WAVE_FORMAT_PCM = 1;
constexpr DWORD CALLBACK_NULL = 0;
constexpr UINT TIME_BYTES = 4;

constexpr DWORD WHDR_DONE = 1;
constexpr DWORD WHDR_PREPARED = 2;
constexpr DWORD WHDR_BEGINLOOP = 4;
constexpr DWORD WHDR_ENDLOOP = 8;

struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};

struct WAVEHDR {
    char* lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};

struct MMTIME {
    UINT wType;
    union {
        DWORD ms;
        DWORD sample;
        DWORD cb;
        DWORD ticks;
        struct {
            BYTE hour, min, sec, frame, fps, dummy, pad[2];
        } smpte;
        struct {
            DWORD songptrpos;
        } midi;
    } u;
};

// Opens the selected output for `format` (16-bit PCM only); 0 on success.
MMRESULT waveOutOpen(HWAVEOUT* handle, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
// Marks a header as prepared so that it can be written.
MMRESULT waveOutPrepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT size);
// Plays a prepared buffer; with both loop flags it loops from its first byte
// until reset, and the played-byte count restarts at 0.
MMRESULT waveOutWrite(HWAVEOUT handle, WAVEHDR* header, UINT size);
// The same, starting at `startByte` of the buffer (a whole frame, inside it):
// the first pass skips the bytes before it, and the played-byte count starts
// at `startByte`, as though they had been played.
MMRESULT waveOutWriteFrom(HWAVEOUT handle, WAVEHDR* header, UINT size, DWORD startByte);
// Bytes played since the write (TIME_BYTES), growing across loops, wrapping at 2^32.
MMRESULT waveOutGetPosition(HWAVEOUT handle, MMTIME* time, UINT size);
MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT size);
// Stops playing; the buffer is no longer read afterwards.
MMRESULT waveOutReset(HWAVEOUT handle);
MMRESULT waveOutClose(HWAVEOUT handle);

// Without audio threads (audioThreadsAvailable), the sound device calls
// `refill` after every buffer it takes from the ring, on the program's one
// thread; null stops the calls.
void setAudioRefill(void (*refill)());
// Called by such a device: runs the installed refill routine, if any.
void runAudioRefill();

}  // namespace zemb
