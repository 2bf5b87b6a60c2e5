// Content that changed while the demo runs (a file saved under --watch, a
// source edited in the editor page), read and checked, waiting for the demo
// thread to take it at a frame boundary.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "content/content_dir.h"

namespace zemb {

// One item read again after a change.
struct ContentChange {
    ContentItem item = ContentItem::Scene;
    int index = 0;                    // group 0..3 or part 0..5
    std::vector<std::uint8_t> bytes;  // the new bytes (empty with an error, or for a removed file: the embedded ones)
    std::string error;                // "FILE:LINE: reason" when the edit does not stand
    std::chrono::steady_clock::time_point seen;  // when the change was noticed
};

// Where the preview takes changes from.
class ContentChangeSource {
public:
    virtual ~ContentChangeSource() = default;
    // The changes since the last call, oldest first (demo thread).
    virtual std::vector<ContentChange> take() = 0;
};

}  // namespace zemb
