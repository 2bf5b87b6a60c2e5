// Helpers for the texture suites: operator records built in code, running
// them into the slots, slot fills and hashes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "texture/image_slot.h"

namespace zemb::test {

using Bytes = std::vector<std::uint8_t>;

// A record: the type byte followed by the parameter bytes as given.
Bytes record(std::uint8_t type, std::initializer_list<int> params);
// A TextOp record (type 13) with the text as its blob.
Bytes textRecord(int slot, const std::string& text, int x, int y, int height, int r, int g, int b);
// A group stream: the count byte, then the records.
Bytes groupStream(std::initializer_list<Bytes> records);

// Reads `rec` and executes it once at t = 0 (fails the test if it cannot be read).
void run(const Bytes& rec);

// FNV-1a of a slot's 262,144 bytes: compares two slots, or detects a change.
std::uint64_t slotHash(int slot);

// Fills a slot with a reproducible pattern of all four channels.
void fillNoise(int slot, std::uint32_t seed);
// Fills a slot with one pixel value.
void fillSlot(int slot, std::uint32_t pixel);
// Pixel (x, y) of a slot.
std::uint32_t pixelAt(int slot, int x, int y);
// Channel bytes of a pixel.
inline int alphaOf(std::uint32_t p) { return p >> 24; }
inline int redOf(std::uint32_t p) { return (p >> 16) & 255; }
inline int greenOf(std::uint32_t p) { return (p >> 8) & 255; }
inline int blueOf(std::uint32_t p) { return p & 255; }

// Registers the texture operators, pins the embedded face, clears the slots,
// the ByteMap and the random state.
class TextureTest : public ::testing::Test {
protected:
    void SetUp() override;
};

}  // namespace zemb::test
