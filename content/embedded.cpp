#include "content/embedded.h"

#include <vector>

namespace zemb {

static_assert(kContentTextureGroups == kTextureGroupCount && kPartCount == kPartCount,
              "the content has the demo's four groups and six scenes");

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

ContentStreams embeddedContentStreams() {
    ContentStreams streams;
    for (int g = 0; g < kContentTextureGroups; ++g)
        streams.textureGroups[g] = {{textureGroupStreams[g], textureGroupStreamSizes[g]},
                                    {textureKeepLists[g], textureKeepListSizes[g]}};
    for (int p = 0; p < kPartCount; ++p) streams.scenes[p] = {sceneStreams[p], sceneStreamSizes[p]};
    return streams;
}

}  // namespace zemb
