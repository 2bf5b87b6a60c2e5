// A released page's content: the edited demo's assembled texture groups,
// scenes and module as one file (content.zemb beside the page), which the
// player page hands its program before the run starts. Read back, every item
// is checked as a content directory's are; a damaged file is refused whole.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/web/page_run.h"
#include "content/content_dir.h"

namespace zemb {

// "ZEMBPAGE", version 1, then the four groups, six scenes and the module, each
// as a 32-bit little-endian length and its bytes, then the CRC-32 of all before it.
std::vector<std::uint8_t> packPageContent(const ContentFiles& files);

// Reads and checks packed content into `files`: "" when it is fit to play,
// else the reason (and `files` is left alone).
std::string unpackPageContent(std::span<const std::uint8_t> bytes, ContentFiles& files);

// The player's run: the content handed over by takeReleasedContent, or the
// embedded content when none was (empty hooks).
std::string takeReleasedContent(std::span<const std::uint8_t> bytes);
PageRunHooks releasedContentHooks();

}  // namespace zemb
