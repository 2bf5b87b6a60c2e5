// counted: a count and its noun for messages, "1 frame", "2 frames", "0
// frames". `many` defaults to `one` with an s; give it for other plurals
// ("entry", "entries"). countNoun gives the noun alone, for printf formats.
#pragma once

#include <string>
#include <string_view>

namespace zemb {

inline std::string countNoun(long long n, std::string_view one, std::string_view many = {}) {
    if (n == 1) return std::string(one);
    return many.empty() ? std::string(one) + "s" : std::string(many);
}

inline std::string counted(long long n, std::string_view one, std::string_view many = {}) {
    return std::to_string(n) + " " + countNoun(n, one, many);
}

}  // namespace zemb
