// The scene builder: turns scene streams into SceneRecords. A stream holds
// material records (each with its stage records) and object records
// (generator, modifiers, animators, and a material number for mesh nodes).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "scene/scene_record.h"
#include "scene/stream_walker.h"

namespace zemb {

// Where one scene stream lies in memory.
struct SceneStream {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};


// Fills a material from its 24-byte record (colours, power, wireframe flag,
// opacity, blend mode; no stages).
void readMaterialRecord(Material& material, const std::uint8_t* record);
// The stage coordinate source byte as a D3DTSS_TEXCOORDINDEX value: 2, 3, 4 give
// camera-space normal, position, reflection vector; anything else 0.
std::int32_t texCoordIndexFor(std::uint8_t source);

// Builds one scene into `record` (emptied first): a new table made
// currentScene, the materials, then every object: generator run at 0, its
// stack appended and primed, its animators read, its material set when the
// node is a MeshNode. Never reads past the stream: returns "" on success, or
// "offset N: reason" for a stream that ends early or names an unknown
// operator type, keeping what was built before the fault.
std::string buildScene(SceneRecord& record, SceneStream stream);

// Builds the six records from the table of six streams, in part order.
// Returns "" or the first fault as "scene P: offset N: reason".
std::string buildScenes(const std::array<SceneStream, kPartCount>& streams);

}  // namespace zemb
