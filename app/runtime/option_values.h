// Values of the options a run is started with, as the desktop's command line
// and the page's URL both spell them: whole numbers and "WxH" sizes.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace zemb {

// A whole decimal number from `lo` to `hi`: digits only (no sign, no spaces).
std::optional<int> parseWholeNumber(const std::string& text, int lo, int hi);

// "WxH": W a whole number from `loW` to `hiW`, H one from `loH` to `hiH`.
std::optional<std::pair<int, int>> parseSize(const std::string& text, int loW, int hiW, int loH, int hiH);

}  // namespace zemb
