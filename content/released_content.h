// Content carried inside a copy of the program (`zembtool release`): the
// program's file unchanged, then a payload, then a fixed trailer at the very end
// of the file, so that the program finds its content by reading its own end.
//
//   payload   u32 item count (11), then per item: u32 length, that many bytes.
//             Items in order: textures/group0..group3 (a group file: the stream
//             then its keep list, as groupN.bin), scenes/part1..part6 (a scene
//             stream, as partN.bin), music (an .xm module; a score.txt travels
//             composed). These are the files `--content DIR` reads, assembled.
//             Length 0: the program's own (embedded) item.
//   trailer   32 bytes: "ZEMBREL1", u64 payload length, u32 CRC-32 of the
//             payload (the zip/PNG polynomial), u32 format version (1), "ZEMBREL1".
//
// Numbers are little-endian. The magic opens and closes the trailer so that a
// file cut inside its trailer (its opening mark left whole) is told from a
// program with nothing appended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/content_dir.h"

namespace zemb {

constexpr std::size_t kReleaseTrailerBytes = 32;
constexpr std::uint32_t kReleaseItemCount = kTextureGroupCount + kPartCount + 1;

// CRC-32 (reflected polynomial 0xEDB88320, initial and final value 0xFFFFFFFF).
std::uint32_t crc32(const std::uint8_t* data, std::size_t size);

// The payload and trailer to append to a program for `files`: the items read
// from a directory (those with a source named), the others left to the program.
std::vector<std::uint8_t> releasePayload(const ContentFiles& files);

// Reads `count` bytes at `offset` of the file looked at into `into`; false when it cannot.
using FileReader = std::function<bool(std::uint64_t offset, std::size_t count, std::uint8_t* into)>;

struct ReleasedContent {
    enum class State { None, Found, Damaged };
    State state = State::None;
    std::uint64_t programBytes = 0;  // where the program ends: the file's size when nothing is appended
    std::string problem;             // Damaged: why, for a message ("the checksum does not match")
    ContentFiles files;              // Found: the carried items, the embedded ones for the others
    std::vector<bool> carried;       // Found: per item (groups, scenes, music) whether the payload has it
};

// Looks at the end of a file of `fileSize` bytes for a trailer and reads the
// payload it closes. Never trusts a length before checking it against the file.
ReleasedContent findReleasedContent(std::uint64_t fileSize, const FileReader& read);

// The checks `--content DIR` makes of assembled files, made of the carried
// items; each problem names `file` and the item. Empty when the content is fit.
std::vector<std::string> checkReleasedContent(const ReleasedContent& found, const std::string& file);

}  // namespace zemb
