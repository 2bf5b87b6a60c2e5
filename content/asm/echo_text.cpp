/*
 * Escapes text for one-line messages. escapeControls walks the bytes and asks utf8Sequence whether
 * a byte at or above 0x80 starts an accepted sequence; if so the whole sequence is copied, and
 * otherwise tab, control and high bytes become escapes.
 */
#include "content/asm/echo_text.h"

#include <cstdint>

namespace zemb::contentasm {

namespace {

// Length of the well-formed UTF-8 sequence starting at `i` (2 to 4 bytes), or 0.
std::size_t utf8Sequence(std::string_view text, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // The lead byte alone sets the length: C2..DF gives 2, E0..EF gives 3 and F0..F4 gives 4,
    // while C0, C1, F5..FF and the continuation bytes 80..BF give 0.
    const std::size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xC2 && lead <= 0xDF                                  ? 2
                                                                                          : 0;
    if (n == 0 || i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    return n;
}

}  // namespace

std::string escapeControls(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // A rejected sequence falls through, so only its lead byte is escaped: C3 followed by
            // 'x' gives \xc3 and then x, while C3 A9 is copied whole.
            if (const std::size_t n = utf8Sequence(text, i)) {
                out.append(text.substr(i, n));
                i += n;
                continue;
            }
        }
        if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c >= 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return out;
}

}  // namespace zemb::contentasm
