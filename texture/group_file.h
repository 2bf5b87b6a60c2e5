// Checked reading of a texture group from untrusted bytes (zembtool): one
// group stream followed by its keep list, which may be absent.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "texture/texture_group.h"

namespace zemb {

// A group file split into its parts, or the first fault found.
struct GroupFile {
    TextureGroup group;   // spans into the bytes given to parseGroupFile
    bool hasKeepList = false;
    std::string error;    // "" when the group can run
};

// Checks every record (complete, a texture operator type 0..14, every slot
// parameter below 30, checker columns and rows at least 1) and the keep list
// (complete, at most ten images, slots below 30, nothing after it). The
// texture operators must be registered.
GroupFile parseGroupFile(std::span<const std::uint8_t> bytes);

// Indices of the slot parameters of texture operator `type` (0..14), as a
// bit mask over parameter numbers.
unsigned slotParamMask(std::uint8_t type);

}  // namespace zemb
