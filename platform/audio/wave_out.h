// Sound output in the shape of the waveOut interface: open a device for a
// PCM format, prepare and write one wave buffer that plays in an endless
// loop, ask how many bytes have been played, reset and close. The functions
// are ours on every platform, in namespace zemb, and the device behind a
// handle is one of the backends chosen with selectAudioOutput (the sound
// device, null, capture). The records and constants are WinMM's on Windows
// (its constants are macros: name them unqualified) and our stand-ins
// elsewhere (wave_out_stand_in.h), with the same values and layouts; only
// the WinMM sound device calls WinMM's own waveOut functions. Below the
// interface: what WinMM lacks, on every platform.
#pragma once

#include "platform/system/win_types.h"

#if defined(_WIN32)
#include <windows.h>
#include <mmsystem.h>

namespace zemb {
using ::MMRESULT;
using ::MMTIME;
using ::WAVEFORMATEX;
using ::WAVEHDR;

// A wave-out handle is the backend that plays.
class AudioDevice;
using HWAVEOUT = AudioDevice*;
}  // namespace zemb
#else
#include "platform/audio/wave_out_stand_in.h"
#endif

namespace zemb {

// Opens the selected output for `format` (16-bit PCM only); 0 on success.
MMRESULT waveOutOpen(HWAVEOUT* handle, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
// Marks a header as prepared so that it can be written.
MMRESULT waveOutPrepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT size);
// Plays a prepared buffer; with both loop flags it loops from its first byte
// until reset, and the played-byte count restarts at 0.
MMRESULT waveOutWrite(HWAVEOUT handle, WAVEHDR* header, UINT size);
// Bytes played since the write (TIME_BYTES), growing across loops, wrapping at 2^32.
MMRESULT waveOutGetPosition(HWAVEOUT handle, MMTIME* time, UINT size);
MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, WAVEHDR* header, UINT size);
// Stops playing; the buffer is no longer read afterwards.
MMRESULT waveOutReset(HWAVEOUT handle);
MMRESULT waveOutClose(HWAVEOUT handle);

// waveOutWrite starting at `startByte` of the buffer (a whole frame, inside
// it): the first pass skips the bytes before it, and the played-byte count
// starts at `startByte`, as though they had been played.
MMRESULT waveOutWriteFrom(HWAVEOUT handle, WAVEHDR* header, UINT size, DWORD startByte);

// Without audio threads (audioThreadsAvailable), the sound device calls
// `refill` after every buffer it takes from the ring, on the program's one
// thread; null stops the calls.
void setAudioRefill(void (*refill)());
// Called by such a device: runs the installed refill routine, if any.
void runAudioRefill();

}  // namespace zemb
