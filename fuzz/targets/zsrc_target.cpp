// .zsrc text: assemble; what assembles disassembles, and that text assembles
// again to the same bytes.
#include <string>

#include "content/asm/content_asm.h"
#include "content/embedded.h"
#include "fuzz/targets/fuzz_targets.h"
#include "scene/parts.h"

namespace zemb::fuzz {

// Checks one fuzz input: the text must assemble, or fail with a message. Bytes that assemble must
// disassemble, and that text must assemble again to the same bytes.
void runZsrcText(const std::uint8_t* data, std::size_t size) {
    // Inputs larger than kMaxStreamInput are skipped before they are copied or parsed.
    if (size > kMaxStreamInput) return;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const contentasm::AsmOutcome first = contentasm::assemble(text, "fuzz.zsrc");
    if (!first.ok) {
        // A failed assemble must carry a non-empty error message; a failure with no message traps.
        if (first.error.empty()) __builtin_trap();
        return;
    }
    const auto& bytes = first.result.bytes;
    // The bytes are read back as the stream kind that the assembler reported.
    const contentasm::DisasmOutcome back = contentasm::disassemble(bytes.data(), bytes.size(), first.result.kind);
    if (!back.ok) __builtin_trap();  // what we write we read
    const contentasm::AsmOutcome again = contentasm::assemble(back.text, "again.zsrc");
    // Reassembly must succeed and produce exactly the first bytes; any difference traps.
    if (!again.ok || again.result.bytes != bytes) __builtin_trap();
}

// The embedded groups and scenes as source text.
std::vector<Bytes> zsrcTextSeeds() {
    std::vector<Bytes> seeds;
    auto add = [&seeds](const std::uint8_t* data, std::size_t size, contentasm::StreamKind kind) {
        const contentasm::DisasmOutcome text = contentasm::disassemble(data, size, kind);
        // A stream that does not disassemble is left out of the seeds.
        if (text.ok) seeds.emplace_back(text.text.begin(), text.text.end());
    };
    for (int g = 0; g < kContentTextureGroups; ++g) {
        const EmbeddedBytes file = textureGroupFile(g);
        add(file.data, file.size, contentasm::StreamKind::TextureGroup);
    }
    for (int p = 0; p < kPartCount; ++p) add(sceneStreams[p], sceneStreamSizes[p], contentasm::StreamKind::Scene);
    return seeds;
}

}  // namespace zemb::fuzz
