// The demo's parts: six, each with its own scene, played in order.
#pragma once

namespace zemb {

// Number of parts, and so of scenes, scene streams and scene records.
constexpr int kPartCount = 6;

}  // namespace zemb
