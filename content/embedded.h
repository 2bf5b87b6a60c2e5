// The content the demo embeds: four texture groups with their keep lists, six
// scene streams and the music's score. The bytes are made at build time from
// the sources in content/ (zembasm; xmgen checks the score); the demo trusts
// them. The module is not embedded: it is composed from the score on first use,
// which the runtime does while the loading screen shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scene/parts.h"

namespace zemb {

constexpr int kContentTextureGroups = 4;

// Group g's operator stream: operator count, then the records.
extern const std::uint8_t* const textureGroupStreams[kContentTextureGroups];
extern const std::size_t textureGroupStreamSizes[kContentTextureGroups];
// Group g's keep list: count, then slot numbers.
extern const std::uint8_t* const textureKeepLists[kContentTextureGroups];
extern const std::size_t textureKeepListSizes[kContentTextureGroups];
// The scene stream of each part, part 1 first.
extern const std::uint8_t* const sceneStreams[kPartCount];
extern const std::size_t sceneStreamSizes[kPartCount];
// The score's text (content/music/score.txt) and its length in bytes.
extern const std::uint8_t* const embeddedScore;
extern const std::size_t embeddedScoreSize;

// A stretch of embedded bytes.
struct EmbeddedBytes {
    const std::uint8_t* data;
    std::size_t size;
};

// Group g's stream followed by its keep list, as one file of `zembtool texture run` holds them.
EmbeddedBytes textureGroupFile(int group);
// Part p's scene stream (0..5).
EmbeddedBytes sceneStream(int part);
// The module composed from the embedded score: composed on the first call
// (about a tenth of a second), the same bytes for the rest of the process.
EmbeddedBytes moduleBytes();
// The embedded score's text.
EmbeddedBytes scoreBytes();
// Composes the module from the embedded score afresh (what moduleBytes() keeps).
std::vector<std::uint8_t> composeEmbeddedModule();

}  // namespace zemb

// The module's bytes and length as readers of the finished module name them;
// the first use composes it.
#define embeddedModule (::zemb::moduleBytes().data)
#define embeddedModuleLength (static_cast<std::uint32_t>(::zemb::moduleBytes().size))

#include "content/demo_content.h"

namespace zemb {

// The embedded groups and scenes, as DemoContent takes them.
ContentStreams embeddedContentStreams();

}  // namespace zemb
