// Texture group files: check, run the operators, keep the images (what
// `zembtool texture run` and `sheet` do, without the device upload).
#include <span>

#include "content/embedded.h"
#include "fuzz/targets/fuzz_targets.h"
#include "platform/font/text_rasteriser.h"
#include "texture/group_file.h"
#include "content/registry/register_operators.h"
#include "texture/texture_group.h"
#include "texture/texture_store.h"

namespace zemb::fuzz {

void runTextureGroup(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxStreamInput) return;
    registerAllOperators();
    setFaceChoice(FaceChoice::EmbeddedOnly);  // the same face on every machine
    const GroupFile file = parseGroupFile(std::span<const std::uint8_t>(data, size));
    if (!file.error.empty()) return;
    if (!runGroupOperators(file.group).empty()) __builtin_trap();  // checked groups run
    resetTextureStore();
    keepGroupImages(file.group, 0);
    resetTextureStore();
}

std::vector<Bytes> textureGroupSeeds() {
    std::vector<Bytes> seeds;
    for (int g = 0; g < kContentTextureGroups; ++g) {
        const EmbeddedBytes file = textureGroupFile(g);
        seeds.emplace_back(file.data, file.data + file.size);
    }
    return seeds;
}

}  // namespace zemb::fuzz
