// Checked reading of a texture group from untrusted bytes (zembtool): one
// group stream followed by its keep list, which may be absent.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "texture/texture_group.h"

namespace zemb {

// A group's building cost is counted in image passes: one pass visits every
// pixel of a 256 x 256 image once. Every operator costs one pass, a blur one
// per box pass (at least one), cells one more per started eight points (its
// nearest-point search runs eight pixels at a time over every point). A group
// beyond the limit is refused, so that no group, whoever wrote it, holds up a
// build for long (the limit is about a tenth of a second of the browser
// page's build); the shipped groups cost under 40 passes each.
constexpr int kGroupCostLimit = 128;

// The cost in image passes of `op`, a texture operator of `type` (0..14).
class Operator;
int operatorCost(const Operator& op, std::uint8_t type);

// A group file split into its parts, or the first fault found.
struct GroupFile {
    TextureGroup group;   // spans into the bytes given to parseGroupFile
    bool hasKeepList = false;
    int cost = 0;         // image passes of the records read (all of them when there is no error)
    std::string error;    // "" when the group can run
};

// Checks every record (complete, a texture operator type 0..14, every slot
// parameter below 30, checker columns and rows at least 1, the group's cost
// within kGroupCostLimit) and the keep list (complete, at most ten images,
// slots below 30, nothing after it). The texture operators must be registered.
GroupFile parseGroupFile(std::span<const std::uint8_t> bytes);

// Indices of the slot parameters of texture operator `type` (0..14), as a
// bit mask over parameter numbers.
unsigned slotParamMask(std::uint8_t type);

}  // namespace zemb
