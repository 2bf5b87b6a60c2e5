/*
 * Loads an XM module into a newly allocated Song through file operations that the host installs.
 * ModuleReader wraps those operations: it checks every read and seek against the file size and
 * keeps the first failure as the reason. loadInto reads, in order, the identification text, the
 * song header at offset 60, the patterns, and then each instrument with its sample headers and
 * sample data. Any failure makes loadSong free the partial Song and return null with the reason
 * set.
 */
#include "music/loader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "music/output.h"
#include "music/sequencer.h"

// The loader reads only the fields it plays and skips the rest. Modules also
// come from users, so every read is checked and every count that sizes an
// allocation or indexes a table is bounded by what the file can hold.

namespace zemb {

namespace {

// Every ModuleReader reads through this shared table. installFileCallbacks sets all five entries
// or none.
FileCallbacks gCallbacks;

constexpr char kIdText[] = "Extended Module: ";
// The song header size is measured from this offset.
constexpr std::int32_t kSongHeaderStart = 60;
constexpr std::int64_t kSongHeaderFields = 20 + kMaxSongLength;  // what we read after the size
// Four bytes of size, 23 skipped bytes and a two-byte sample count; readInstrument reads exactly
// these for every instrument.
constexpr std::int64_t kInstrumentShortHeader = 29;               // size, name, type, sample count
constexpr std::int64_t kInstrumentLongHeader = 241;               // ... up to the fadeout

// Reads through the installed operations and remembers the first failure.
class ModuleReader {
public:
    ModuleReader(void* file, std::string& reason) : file_(file), reason_(reason) {
        // Whence 2 and 0 are used as end and start: the reader seeks to the end to learn the size,
        // then rewinds. A negative tell becomes size 0, so every later read fails as truncated.
        gCallbacks.seek(file_, 0, 2);
        size_ = std::max(0, gCallbacks.tell(file_));
        gCallbacks.seek(file_, 0, 0);
    }

    bool fail(const std::string& why) {
        // Only the first reason is kept. Returning false lets callers return the result directly.
        if (reason_.empty()) reason_ = why;
        return false;
    }
    bool bytes(void* destination, std::int64_t count, const char* what) {
        // Counts are checked against the remaining size before any read, so a huge count taken
        // from the file never reaches the read callback.
        if (count < 0 || count > remaining()) return fail(std::string("truncated module: ") + what);
        const auto n = static_cast<std::int32_t>(count);
        if (gCallbacks.read(destination, n, file_) != n) return fail(std::string("truncated module: ") + what);
        return true;
    }
    template <typename T>
    bool value(T& out, const char* what) {
        std::uint8_t raw[sizeof(T)];
        if (!bytes(raw, sizeof(T), what)) return false;
        std::uint64_t v = 0;
        // Bytes are assembled little-endian; for example, 0x34 0x12 becomes 0x1234. The final cast
        // narrows to T, which also works for signed fields.
        for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::uint64_t>(raw[i]) << (8 * i);
        out = static_cast<T>(v);
        return true;
    }
    bool seekTo(std::int64_t position, const char* what) {
        // Seeking to exactly the end of the file is allowed.
        if (position < 0 || position > size_) return fail(std::string("truncated module: ") + what);
        gCallbacks.seek(file_, static_cast<std::int32_t>(position), 0);
        return true;
    }
    bool skip(std::int64_t count, const char* what) { return seekTo(tell() + count, what); }
    std::int64_t tell() const { return gCallbacks.tell(file_); }
    std::int64_t remaining() const { return size_ - tell(); }

private:
    void* file_;
    std::string& reason_;
    std::int64_t size_ = 0;
};

bool readIdentification(ModuleReader& in) {
    char id[sizeof(kIdText) - 1];
    // The 17 text bytes are compared without a terminating NUL.
    if (in.remaining() < static_cast<std::int64_t>(sizeof(id))) return in.fail("not an XM module: too short");
    if (!in.bytes(id, sizeof(id), "identification text")) return false;
    if (std::memcmp(id, kIdText, sizeof(id)) != 0) return in.fail("not an XM module: wrong identification text");
    return true;
}

bool readSongHeader(ModuleReader& in, Song& song, std::uint16_t& filePatterns) {
    std::uint32_t headerSize = 0;
    if (!in.seekTo(kSongHeaderStart, "song header")) return false;
    // The whole order table is always read, however short the song is. The length checks follow
    // the read.
    bool ok = in.value(headerSize, "song header") && in.value(song.songLength, "song header") &&
              in.value(song.restartPosition, "song header") && in.value(song.channelCount, "song header") &&
              in.value(filePatterns, "song header") && in.value(song.instrumentCount, "song header") &&
              in.value(song.flags, "song header") && in.value(song.defaultTempo, "song header") &&
              in.value(song.defaultBpm, "song header") &&
              in.bytes(song.orderTable.data(), kMaxSongLength, "order table");
    if (!ok) return false;
    if (song.songLength > kMaxSongLength)
        return in.fail("song length " + std::to_string(song.songLength) + " is above 256");
    if (song.channelCount > kMaxChannels)
        return in.fail(std::to_string(song.channelCount) + " channels (at most 32 are played)");
    if (song.instrumentCount > kMaxInstruments)
        return in.fail(std::to_string(song.instrumentCount) + " instruments (at most 128)");
    // A size below the fields already read would send the next seek back into the header.
    if (headerSize < kSongHeaderFields)
        return in.fail("song header size " + std::to_string(headerSize) + " points backwards");
    return in.seekTo(kSongHeaderStart + static_cast<std::int64_t>(headerSize), "first pattern");
}

void sizePatternTable(Song& song, std::uint16_t filePatterns) {
    int highest = -1;
    // Only the first songLength orders count. A song length of 0 leaves ordersUsed at 0.
    for (int i = 0; i < song.songLength; ++i) highest = std::max<int>(highest, song.orderTable[i]);
    song.ordersUsed = highest + 1;
    song.filePatternCount = filePatterns;
    // Orders may name patterns the file does not contain. For example, 3 file patterns and a
    // highest order of 5 give 6 patterns, and patterns 3..5 become empty 64-row patterns in
    // readPatterns.
    song.patternCount = std::max<std::int32_t>(filePatterns, song.ordersUsed);
    song.patterns.resize(static_cast<size_t>(song.patternCount));
}

// Unpacks cells from `packed` until either all cells are read or the data ends.
// Only rows that were reached are stored; the rest read as empty cells.
void unpackCells(Pattern& pattern, const std::vector<std::uint8_t>& packed, int channels) {
    const size_t total = static_cast<size_t>(pattern.rows) * static_cast<size_t>(channels);
    size_t at = 0;
    // Every cell takes at least one packed byte, so the data cannot fill more cells than it has
    // bytes, plus one row of slack.
    pattern.cells.reserve(std::min(total, packed.size() + static_cast<size_t>(channels)));
    // Reading past the end gives 0, so a cell cut off midway gets zeros for its missing fields.
    auto next = [&]() -> std::uint8_t { return at < packed.size() ? packed[at++] : 0; };
    for (size_t i = 0; i < total && at < packed.size(); ++i) {
        // Cells grow one whole row at a time, so the size is always a multiple of channels and may
        // stay below rows × channels.
        if (pattern.cells.size() <= i) pattern.cells.resize(pattern.cells.size() + static_cast<size_t>(channels));
        PatternCell& cell = pattern.cells[i];
        const std::uint8_t b = next();
        // With the high bit set, the byte is a mask of the fields that follow. Without it, the
        // byte is itself the note and all four other fields follow.
        if (b & 0x80) {
            if (b & 0x01) cell.note = next();
            if (b & 0x02) cell.instrument = next();
            if (b & 0x04) cell.volume = next();
            if (b & 0x08) cell.effectType = next();
            if (b & 0x10) cell.effectParameter = next();
        } else {
            cell.note = b;
            cell.instrument = next();
            cell.volume = next();
            cell.effectType = next();
            cell.effectParameter = next();
        }
        if (cell.note == 97) cell.note = kKeyOffNote;
        // Instrument numbers beyond the table are cleared to 0.
        if (cell.instrument > kMaxInstruments) cell.instrument = 0;
    }
}

bool readPattern(ModuleReader& in, Pattern& pattern, int channels, int number) {
    std::uint32_t headerLength = 0;
    std::uint8_t packing = 0;
    std::uint16_t rows = 0, packedSize = 0;
    if (!in.value(headerLength, "pattern header") || !in.value(packing, "pattern header") ||
        !in.value(rows, "pattern header") || !in.value(packedSize, "pattern header"))
        return false;
    if (rows == 0 || rows > kMaxPatternRows)
        return in.fail("pattern " + std::to_string(number) + " has " + std::to_string(rows) + " rows (1 to 256)");
    pattern.rows = rows;
    // With no packed data the pattern keeps its row count and has no cells, so every row reads as
    // empty.
    if (packedSize == 0) return true;
    std::vector<std::uint8_t> packed(packedSize);
    if (!in.bytes(packed.data(), packedSize, "pattern data")) return false;
    unpackCells(pattern, packed, channels);
    return true;
}

bool readPatterns(ModuleReader& in, Song& song) {
    for (int p = 0; p < song.filePatternCount; ++p)
        if (!readPattern(in, song.patterns[static_cast<size_t>(p)], song.channelCount, p)) return false;
    for (int p = song.filePatternCount; p < song.patternCount; ++p) song.patterns[static_cast<size_t>(p)].rows = 64;
    return true;
}

// Keeps envelope indices inside the 12 points: counts above 12 become 12,
// values above 64 become 64, and a loop or sustain that names a point beyond
// the count (which could never be reached) is switched off.
void boundEnvelope(std::array<EnvelopePoint, kEnvelopePoints>& points, std::uint8_t& count, std::uint8_t& type,
                   std::uint8_t sustain, std::uint8_t loopStart, std::uint8_t loopEnd) {
    // These bounds mean stepEnvelope's index tests and loopsAt never reach past the 12 points.
    count = std::min<std::uint8_t>(count, kEnvelopePoints);
    for (auto& point : points) point.y = std::min<std::uint16_t>(point.y, 64);
    // An envelope with fewer than two points is switched off completely.
    if (count < 2) type = 0;
    if (sustain >= count) type &= static_cast<std::uint8_t>(~kEnvelopeSustain);
    if (loopStart >= count || loopEnd >= count) type &= static_cast<std::uint8_t>(~kEnvelopeLoop);
}

bool readEnvelope(ModuleReader& in, std::array<EnvelopePoint, kEnvelopePoints>& points) {
    // All 12 points are read whatever the point count is, because the file stores them all.
    for (auto& point : points)
        if (!in.value(point.x, "instrument envelope") || !in.value(point.y, "instrument envelope")) return false;
    return true;
}

bool readInstrumentDetails(ModuleReader& in, Instrument& ins) {
    std::uint32_t sampleHeaderSize = 0;
    std::uint8_t v[14];
    if (!in.value(sampleHeaderSize, "instrument header") ||
        !in.bytes(ins.noteToSample.data(), kNoteCount, "instrument header") ||
        !readEnvelope(in, ins.volumeEnvelope) || !readEnvelope(in, ins.panningEnvelope) ||
        !in.bytes(v, sizeof(v), "instrument header") || !in.value(ins.fadeout, "instrument header"))
        return false;
    ins.volumePointCount = v[0];
    ins.panningPointCount = v[1];
    ins.volumeSustain = v[2];
    ins.volumeLoopStart = v[3];
    ins.volumeLoopEnd = v[4];
    ins.panningSustain = v[5];
    ins.panningLoopStart = v[6];
    ins.panningLoopEnd = v[7];
    ins.volumeType = v[8];
    ins.panningType = v[9];
    ins.vibratoType = v[10];
    ins.vibratoSweep = v[11];
    ins.vibratoDepth = v[12];
    ins.vibratoRate = v[13];
    // The 16-bit multiply keeps only the low 16 bits of the doubled fadeout.
    ins.fadeout = static_cast<std::uint16_t>(ins.fadeout * 2);
    boundEnvelope(ins.volumeEnvelope, ins.volumePointCount, ins.volumeType, ins.volumeSustain, ins.volumeLoopStart,
                  ins.volumeLoopEnd);
    boundEnvelope(ins.panningEnvelope, ins.panningPointCount, ins.panningType, ins.panningSustain,
                  ins.panningLoopStart, ins.panningLoopEnd);
    return true;
}

// Loop values of a sample header as the file states them, in bytes for 16-bit data.
struct SampleHeader {
    std::uint32_t byteLength = 0;
    bool sixteenBit = false;
};

// Clips the loop to the sample so that the guard entry lies inside the data;
// a loop that starts at or beyond the end, or becomes empty, plays as no loop.
void clipLoop(Sample& s) {
    if (s.loopType == kLoopNone) return;
    // For example, length 1000, loop start 900 and loop length 300 clip to a loop length of 100.
    if (s.loopStart >= s.length) s.loopLength = 0;
    else s.loopLength = std::min(s.loopLength, s.length - s.loopStart);
    if (s.loopLength == 0) {
        s.loopStart = 0;
        s.loopLength = s.length;
        s.loopType = kLoopNone;
    }
}

bool readSampleHeader(ModuleReader& in, Sample& s, SampleHeader& h) {
    std::uint8_t volume = 0, type = 0, panning = 0;
    std::int8_t finetune = 0, relativeNote = 0;
    if (!in.value(s.length, "sample header") || !in.value(s.loopStart, "sample header") ||
        !in.value(s.loopLength, "sample header") || !in.value(volume, "sample header") ||
        !in.value(finetune, "sample header") || !in.value(type, "sample header") ||
        !in.value(panning, "sample header") || !in.value(relativeNote, "sample header") ||
        !in.skip(23, "sample header"))
        return false;
    s.volume = std::min<std::uint8_t>(volume, 64);
    s.finetune = finetune;
    s.panning = panning;
    s.relativeNote = relativeNote;
    s.loopType = kLoopNone;
    if (type & 1) s.loopType = kLoopForward;
    // When both loop bits are set, ping-pong wins.
    if (type & 2) s.loopType = kLoopPingPong;
    h.sixteenBit = (type & 0x10) != 0;
    h.byteLength = s.length;
    // A sample without a loop is given a loop that covers the whole sample, before any halving.
    if (s.loopType == kLoopNone) {
        s.loopStart = 0;
        s.loopLength = s.length;
    }
    if (h.sixteenBit) {
        // 16-bit lengths are stored in bytes and are halved into frames.
        s.length /= 2;
        s.loopStart /= 2;
        s.loopLength /= 2;
    }
    if (s.loopLength == 0) {
        s.loopStart = 0;
        s.loopLength = s.length;
        s.loopType = kLoopNone;
    }
    clipLoop(s);
    return true;
}

// Reads and delta-decodes one sample's data, then writes the loop guard.
// A 16-bit sample with an odd byte count drops its last byte but the reader
// still moves past it, so the next data starts where the file has it.
bool readSampleData(ModuleReader& in, Sample& s, const SampleHeader& h) {
    // An empty 16-bit sample with a non-zero byte count (one byte) still has that byte skipped.
    if (s.length == 0) return !h.sixteenBit || h.byteLength == 0 || in.skip(h.byteLength, "sample data");
    const std::int64_t bytes = h.sixteenBit ? std::int64_t{s.length} * 2 : s.length;
    if (bytes > in.remaining()) return in.fail("truncated module: sample data");
    std::vector<std::uint8_t> raw(static_cast<size_t>(bytes));
    if (!in.bytes(raw.data(), bytes, "sample data")) return false;
    if (h.sixteenBit && (h.byteLength & 1) && !in.skip(1, "sample data")) return false;
    // The data is zero-filled first, so a sample without a loop has a guard of zeros.
    s.data.assign(s.length + kSampleGuardFrames, 0);
    std::uint16_t sum = 0;
    for (std::uint32_t i = 0; i < s.length; ++i) {
        const std::uint16_t stored = h.sixteenBit ? static_cast<std::uint16_t>(raw[2 * i] | (raw[2 * i + 1] << 8))
                                                  : static_cast<std::uint16_t>(raw[i] << 8);
        // The running sum wraps mod 65536. For example, 8-bit bytes 0x10 and 0xF0 decode to 4096
        // and then 0.
        sum = static_cast<std::uint16_t>(sum + stored);
        s.data[i] = static_cast<std::int16_t>(sum);
    }
    const std::uint32_t end = s.loopStart + s.loopLength;  // at most length after clipLoop
    // A forward loop puts its first frame after the loop end, and ping-pong repeats its last
    // frame, so a read one frame past the loop end gets the matching value.
    if (s.loopType == kLoopForward) s.data[end] = s.data[s.loopStart];
    if (s.loopType == kLoopPingPong) s.data[end] = s.data[end - 1];
    return true;
}

bool readSamples(ModuleReader& in, Instrument& ins) {
    // All sample headers come before all sample data, so the headers are kept until the data pass.
    std::vector<SampleHeader> headers(static_cast<size_t>(ins.sampleCount));
    ins.ownSamples = std::make_unique<Sample[]>(static_cast<size_t>(ins.sampleCount));
    for (int i = 0; i < ins.sampleCount; ++i) {
        if (!readSampleHeader(in, ins.ownSamples[i], headers[static_cast<size_t>(i)])) return false;
        // Only slots below sampleCount are pointed at samples the instrument owns; the rest keep
        // emptySample.
        ins.samples[static_cast<size_t>(i)] = &ins.ownSamples[i];
    }
    for (int i = 0; i < ins.sampleCount; ++i)
        if (!readSampleData(in, ins.ownSamples[i], headers[static_cast<size_t>(i)])) return false;
    return true;
}

bool readInstrument(ModuleReader& in, Instrument& ins, int number) {
    const std::int64_t start = in.tell();
    std::uint32_t headerSize = 0;
    std::uint16_t sampleCount = 0;
    // Every slot points at the empty sample before anything is read, so an instrument that fails
    // or has no samples still holds valid pointers.
    ins.samples.fill(&emptySample());
    if (!in.value(headerSize, "instrument header") || !in.skip(23, "instrument header") ||
        !in.value(sampleCount, "instrument header"))
        return false;
    const std::string name = "instrument " + std::to_string(number + 1);
    if (sampleCount > kSamplesPerInstrument)
        return in.fail(name + " has " + std::to_string(sampleCount) + " samples (at most 16)");
    // An instrument with no samples has only the short header; the rest of its header is skipped
    // by the seek below.
    if (sampleCount > 0 && !readInstrumentDetails(in, ins)) return false;
    const std::int64_t read = sampleCount > 0 ? kInstrumentLongHeader : kInstrumentShortHeader;
    if (headerSize < read) return in.fail(name + " header size " + std::to_string(headerSize) + " points backwards");
    if (!in.seekTo(start + headerSize, "instrument header")) return false;
    // sampleCount is stored only after the header checks pass; readSamples sizes its arrays from
    // it.
    ins.sampleCount = sampleCount;
    return sampleCount == 0 || readSamples(in, ins);
}

bool readInstruments(ModuleReader& in, Song& song) {
    song.instruments.resize(song.instrumentCount);
    for (int i = 0; i < song.instrumentCount; ++i)
        if (!readInstrument(in, song.instruments[static_cast<size_t>(i)], i)) return false;
    return true;
}

bool loadInto(ModuleReader& in, Song& song) {
    if (!readIdentification(in)) return false;
    song.tickHandler = playerTick;
    song.initialGlobalVolume = 64;
    std::uint16_t filePatterns = 0;
    if (!readSongHeader(in, song, filePatterns)) return false;
    sizePatternTable(song, filePatterns);
    return readPatterns(in, song) && readInstruments(in, song);
}

}  // namespace

void installFileCallbacks(decltype(FileCallbacks::open) open, decltype(FileCallbacks::close) close,
                          decltype(FileCallbacks::read) read, decltype(FileCallbacks::seek) seek,
                          decltype(FileCallbacks::tell) tell) {
    // A partial set installs nothing, which leaves fileCallbacksInstalled false.
    if (open && close && read && seek && tell) gCallbacks = FileCallbacks{open, close, read, seek, tell};
    else gCallbacks = FileCallbacks{};
}

const FileCallbacks& fileCallbacks() { return gCallbacks; }

bool fileCallbacksInstalled() { return gCallbacks.open != nullptr; }

Song* loadSong(const char* name, std::string& reason) {
    // The reason is cleared so that ModuleReader's keep-the-first-failure rule starts fresh.
    reason.clear();
    if (!fileCallbacksInstalled()) {
        reason = "no file operations installed";
        return nullptr;
    }
    void* file = gCallbacks.open(name);
    if (!file) {
        reason = "cannot open the module";
        return nullptr;
    }
    auto* song = new Song{};
    bool ok = false;
    {
        // The reader is scoped so that it is destroyed before the file is closed.
        ModuleReader in(file, reason);
        ok = loadInto(in, *song);
    }
    gCallbacks.close(file);
    // On success the caller owns the song and releases it with freeSong.
    if (ok) return song;
    freeSong(song);
    return nullptr;
}

Song* loadSong(const char* name) {
    std::string reason;
    return loadSong(name, reason);
}

void freeSong(Song* song) {
    if (!song) return;
    // Playback stops first, so the player never keeps using a deleted song.
    if (currentSong() == song) stopPlayback(song);
    delete song;
}

}  // namespace zemb
