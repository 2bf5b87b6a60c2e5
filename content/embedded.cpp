#include "content/embedded.h"

#include <vector>

namespace zemb {

EmbeddedBytes textureGroupFile(int group) {
    // The generated arrays keep stream and keep list apart; tools want them as one file.
    static const std::vector<std::uint8_t>* files = [] {
        auto* all = new std::vector<std::uint8_t>[kContentTextureGroups];
        for (int g = 0; g < kContentTextureGroups; ++g) {
            all[g].assign(textureGroupStreams[g], textureGroupStreams[g] + textureGroupStreamSizes[g]);
            all[g].insert(all[g].end(), textureKeepLists[g], textureKeepLists[g] + textureKeepListSizes[g]);
        }
        return all;
    }();
    return {files[group].data(), files[group].size()};
}

EmbeddedBytes sceneStream(int part) { return {sceneStreams[part], sceneStreamSizes[part]}; }

EmbeddedBytes moduleBytes() { return {embeddedModule, embeddedModuleLength}; }

}  // namespace zemb
