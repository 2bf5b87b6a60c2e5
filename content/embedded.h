// The content the demo embeds: four texture groups with their keep lists, six
// scene streams and the music module. The bytes are made at build time from
// the sources in content/ (zembasm, xmgen); the demo trusts them.
#pragma once

#include <cstddef>
#include <cstdint>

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
// The XM module and its length in bytes (what the demo hands the music player).
extern const std::uint8_t* const embeddedModule;
extern const std::uint32_t embeddedModuleLength;

// A stretch of embedded bytes.
struct EmbeddedBytes {
    const std::uint8_t* data;
    std::size_t size;
};

// Group g's stream followed by its keep list, as one file of `zembtool texture run` holds them.
EmbeddedBytes textureGroupFile(int group);
// Part p's scene stream (0..5).
EmbeddedBytes sceneStream(int part);
// The module.
EmbeddedBytes moduleBytes();

}  // namespace zemb

#include "content/demo_content.h"

namespace zemb {

// The embedded groups and scenes, as DemoContent takes them.
ContentStreams embeddedContentStreams();

}  // namespace zemb
