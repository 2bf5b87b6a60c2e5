#include "content/embedded.h"

#include <string>
#include <vector>

#include "content/score/score.h"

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

EmbeddedBytes scoreBytes() { return {embeddedScore, embeddedScoreSize}; }

std::vector<std::uint8_t> composeEmbeddedModule() {
    // The build ran the same composer on the same text (xmgen), so this cannot fail.
    const std::string text(reinterpret_cast<const char*>(embeddedScore), embeddedScoreSize);
    return xmgen::writeXm(xmgen::composeModule(text));
}

EmbeddedBytes moduleBytes() {
    // Kept to the process's end, never freed: the audio thread may play from it
    // while static objects are being destroyed.
    static const std::vector<std::uint8_t>* module = new std::vector<std::uint8_t>(composeEmbeddedModule());
    return {module->data(), module->size()};
}

ContentStreams embeddedContentStreams() {
    ContentStreams streams;
    for (int g = 0; g < kContentTextureGroups; ++g)
        streams.textureGroups[g] = {{textureGroupStreams[g], textureGroupStreamSizes[g]},
                                    {textureKeepLists[g], textureKeepListSizes[g]}};
    for (int p = 0; p < kPartCount; ++p) streams.scenes[p] = {sceneStreams[p], sceneStreamSizes[p]};
    return streams;
}

}  // namespace zemb
