/*
 * Parses option values: a whole number must be decimal digits only and lie within an inclusive
 * range, and a size is two such numbers split at the first 'x', each checked against its own
 * range.
 */
#include "app/runtime/option_values.h"

#include <charconv>

namespace zemb {

std::optional<int> parseWholeNumber(const std::string& text, int lo, int hi) {
    if (text.empty()) return std::nullopt;
    // A sign or space fails here, so a negative number is never accepted, even when lo is below
    // zero.
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    // from_chars reports a number too large for an int instead of wrapping.
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Leading zeros pass: "0099" with lo 1 and hi 100 gives 99.
    if (ec != std::errc() || ptr != end || value < lo || value > hi) return std::nullopt;
    return value;
}

std::optional<std::pair<int, int>> parseSize(const std::string& text, int loW, int hiW, int loH, int hiH) {
    // Splits at the first 'x': "640x480x2" leaves "480x2" for the height, which fails, and "x480"
    // leaves an empty width, which fails.
    const auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    const auto w = parseWholeNumber(text.substr(0, x), loW, hiW);
    const auto h = parseWholeNumber(text.substr(x + 1), loH, hiH);
    if (!w || !h) return std::nullopt;
    return std::pair{*w, *h};
}

}  // namespace zemb
