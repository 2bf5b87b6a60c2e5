/*
 * Writes a 16-bit PCM WAV file whose 44-byte header is rewritten after every append, so its sizes
 * always match the data so far. create truncates the file and starts dataBytes_ at 0; append
 * writes at the end and refreshes the header; close refreshes it once more. failed_ stays set from
 * the first error until the next create.
 */
#include "platform/audio/wav_file.h"

#include <algorithm>

namespace zemb {

namespace {

// Little-endian, as RIFF requires: 0x12345678 becomes the bytes 78 56 34 12.
void put16(std::uint8_t* at, std::uint32_t v) {
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t* at, std::uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
}

}  // namespace

WavFile::~WavFile() { close(); }

bool WavFile::create(const std::string& path, std::uint32_t rate, std::uint16_t channels) {
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    rate_ = rate;
    channels_ = channels;
    dataBytes_ = 0;
    failed_ = false;
    return writeHeader();
}

// The RIFF sizes are 32-bit: past 4 GB the header says 0xFFFFFFFF.
bool WavFile::writeHeader() {
    // Clamping the data size to 0xFFFFFFFF - 36 keeps the RIFF size, 36 + data, within 32 bits.
    const auto data = static_cast<std::uint32_t>(std::min<std::uint64_t>(dataBytes_, 0xFFFFFFFFull - 36));
    std::uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                          16, 0, 0, 0, 1, 0};
    put32(h + 4, 36 + data);
    put16(h + 22, channels_);
    put32(h + 24, rate_);
    put32(h + 28, rate_ * channels_ * 2u);
    put16(h + 32, channels_ * 2u);
    put16(h + 34, 16);
    h[36] = 'd'; h[37] = 'a'; h[38] = 't'; h[39] = 'a';
    put32(h + 40, data);
    // The first call runs at position 0 and leaves the position at byte 44. Later calls start past
    // the data and seek back there, so the next append lands at the end.
    const long end = std::ftell(file_);
    bool ok = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof(h), file_) == sizeof(h);
    if (end > static_cast<long>(sizeof(h))) ok = ok && std::fseek(file_, end, SEEK_SET) == 0;
    ok = ok && std::fflush(file_) == 0;
    failed_ = failed_ || !ok;
    return ok;
}

bool WavFile::append(const void* bytes, std::size_t count) {
    if (!file_) return false;
    if (count > 0 && std::fwrite(bytes, 1, count, file_) != count) failed_ = true;
    dataBytes_ += count;
    return writeHeader() && !failed_;
}

bool WavFile::close() {
    if (!file_) return !failed_;
    writeHeader();
    const bool ok = std::fclose(file_) == 0 && !failed_;
    file_ = nullptr;
    return ok;
}

}  // namespace zemb
