// bitCast: std::bit_cast for the libraries that lack it (the WebAssembly
// build's C++ library has no std::bit_cast yet). Same meaning: the bytes of
// `from` read as a `To` of the same size.
#pragma once

#include <cstring>
#include <type_traits>

namespace zemb {

template <class To, class From>
To bitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From), "bitCast needs types of one size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace zemb
