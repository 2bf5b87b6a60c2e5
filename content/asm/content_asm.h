// The content assembler and disassembler: .zsrc source text for texture groups
// and scene streams, and the stream bytes the demo embeds.
//
// A texture group assembles to its operator stream followed by its keep list
// (the layout `zembtool texture run` reads); a scene to its scene stream.
// Disassembling bytes and assembling the text again gives the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zemb::contentasm {

enum class StreamKind { TextureGroup, Scene };

// The source line that wrote the bytes from `offset` on (up to the next mark).
struct LineMark {
    std::size_t offset = 0;
    int line = 0;
};

struct Assembled {
    StreamKind kind = StreamKind::TextureGroup;
    std::vector<std::uint8_t> bytes;  // group: stream then keep list; scene: the stream
    std::size_t keepListOffset = 0;   // group: first byte of the keep list (its count)
    int keptImages = 0;               // group: length of the keep list
    std::vector<LineMark> lines;      // by increasing offset, from offset 0

    // The source line of the byte at `offset` (the line of the record, value
    // or track key that wrote it), so that checks of the bytes can name lines.
    int lineAt(std::size_t offset) const;
};

struct AsmOutcome {
    bool ok = false;
    Assembled result;
    std::string error;  // "FILE:LINE: reason" when not ok
    int errorLine = 0;  // the LINE and the reason of `error`, apart
    std::string errorReason;
};

// Assembles source text; `fileName` only names the file in the error.
AsmOutcome assemble(const std::string& text, const std::string& fileName);

struct DisasmOutcome {
    bool ok = false;
    std::string text;
    std::string error;  // "offset N: reason" when not ok
};

// Writes bytes as source text. Without a kind, a stream that reads completely
// as a texture group (texture operators, then a keep list) is one; anything
// else is read as a scene.
DisasmOutcome disassemble(const std::uint8_t* data, std::size_t size, std::optional<StreamKind> kind = {});

// Limits that the assembler enforces.
constexpr int kImageSlots = 30;
constexpr int kMaxKeptImages = 10;
constexpr int kMaxMaterials = 64;
constexpr int kMaxStages = 3;
constexpr int kMaxTrackKeys = 256;
constexpr int kMaxTextLength = 255;
constexpr int kTextureCount = 10;

}  // namespace zemb::contentasm
