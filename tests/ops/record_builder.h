// Builds operator records in code for the ops tests, and reads decoded
// parameter buffers back.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ops/operator.h"

namespace zemb::test {

using Bytes = std::vector<std::uint8_t>;

// Bytes from hex digits ("15 00 01"); whitespace is ignored.
inline Bytes hexBytes(const std::string& text) {
    Bytes bytes;
    std::string digits;
    for (char c : text)
        if (c != ' ') digits += c;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

// One operator record, parameter by parameter, in stream encoding.
class RecordBuilder {
public:
    explicit RecordBuilder(std::uint8_t type) { bytes_.push_back(type); }

    RecordBuilder& byte(std::uint8_t b) { return raw({b}); }
    RecordBuilder& triple(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return raw({r, g, b}); }
    RecordBuilder& blob(const Bytes& data) {
        word(static_cast<std::uint16_t>(data.size()));
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        return *this;
    }
    // Word track: L, last key, flags, the words.
    RecordBuilder& wordTrack(std::uint8_t lastKey, std::uint8_t flags, const std::vector<std::int16_t>& words) {
        word(static_cast<std::uint16_t>(2 + 2 * words.size()));
        raw({lastKey, flags});
        for (std::int16_t w : words) word(static_cast<std::uint16_t>(w));
        return *this;
    }
    // Byte track: L, last key, flags, the (word, byte) items.
    RecordBuilder& byteTrack(std::uint8_t lastKey, std::uint8_t flags,
                             const std::vector<std::pair<std::int16_t, std::uint8_t>>& items) {
        word(static_cast<std::uint16_t>(2 + 3 * items.size()));
        raw({lastKey, flags});
        for (auto [w, b] : items) {
            word(static_cast<std::uint16_t>(w));
            raw({b});
        }
        return *this;
    }
    RecordBuilder& word(std::uint16_t w) {
        return raw({static_cast<std::uint8_t>(w & 0xFF), static_cast<std::uint8_t>(w >> 8)});
    }
    RecordBuilder& raw(std::initializer_list<std::uint8_t> more) {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
        return *this;
    }
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

// Buffer i of an operator as bytes.
inline Bytes paramOf(const Operator& op, int i) { return op.paramData[i]; }

// The packed floats of a decoded track buffer.
inline std::vector<float> trackFloats(const Operator& op, int i) {
    std::vector<float> floats((op.paramData[i].size() - 2) / 4);
    if (!floats.empty()) std::memcpy(floats.data(), op.paramData[i].data() + 2, 4 * floats.size());
    return floats;
}

// A decoded track buffer built from its parts (last key, flags, floats).
inline Bytes decodedTrack(std::uint8_t lastKey, std::uint8_t flags, const std::vector<float>& floats) {
    Bytes bytes{lastKey, flags};
    bytes.resize(2 + 4 * floats.size());
    if (!floats.empty()) std::memcpy(bytes.data() + 2, floats.data(), 4 * floats.size());
    return bytes;
}

}  // namespace zemb::test
