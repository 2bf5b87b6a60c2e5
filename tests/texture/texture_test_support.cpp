/*
 * Builds operator records and group streams as bytes for the texture tests, runs single records
 * against the shared image slots, and fills, samples and hashes those slots. Tests build records
 * with record() or textRecord() and join them with groupStream(), which puts a one-byte record
 * count in front. run() parses one record and executes it at time 0, so its effect lands in the
 * slots. TextureTest::SetUp resets the operator registry, slots, byte map and random seed, so
 * every test starts from the same state and its hashes repeat.
 */
#include "texture_test_support.h"

#include <cstring>
#include <memory>

#include "ops/factory.h"
#include "platform/font/text_rasteriser.h"
#include "platform/random/random.h"
#include "content/registry/register_operators.h"
#include "texture/scratch_buffers.h"

namespace zemb::test {

namespace {
std::uint64_t fnv1a(const std::uint8_t* bytes, std::size_t size) {
    // 64-bit FNV-1a: xor in each byte, then multiply by the prime, wrapping modulo 2^64.
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}
}  // namespace

Bytes record(std::uint8_t type, std::initializer_list<int> params) {
    Bytes out{type};
    // Each parameter is cast to one byte, so 256 becomes 0 and -1 becomes 255.
    for (int p : params) out.push_back(static_cast<std::uint8_t>(p));
    return out;
}

Bytes textRecord(int slot, const std::string& text, int x, int y, int height, int r, int g, int b) {
    // The text length takes two bytes, low byte first; 300 characters give 44, then 1.
    Bytes out{13, static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(text.size() & 255),
              static_cast<std::uint8_t>(text.size() >> 8)};
    for (char c : text) out.push_back(static_cast<std::uint8_t>(c));
    for (int v : {x, y, height, r, g, b}) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

Bytes groupStream(std::initializer_list<Bytes> records) {
    // The count is a single byte, so a list of more than 255 records wraps.
    Bytes out{static_cast<std::uint8_t>(records.size())};
    for (const Bytes& r : records) out.insert(out.end(), r.begin(), r.end());
    return out;
}

void run(const Bytes& rec) {
    ReadResult read = readOperator(rec.data(), rec.data() + rec.size());
    // A failed ASSERT returns from this function, so a record that cannot be read is never
    // executed.
    ASSERT_TRUE(read.op) << read.error;
    // The unique_ptr owns the operator, so it is deleted once execute returns.
    std::unique_ptr<Operator> op(read.op);
    op->execute(0.0f);
}

std::uint64_t slotHash(int slot) { return fnv1a(imageSlot(slot).bytes(), kImageBytes); }

void fillNoise(int slot, std::uint32_t seed) {
    std::uint32_t state = seed;
    for (std::uint32_t& p : imageSlot(slot).pixels) {
        // A linear congruential step, with a shifted xor mixing the high bits into the low channel
        // bytes.
        state = state * 1664525u + 1013904223u;
        p = state ^ (state >> 13);
    }
}

void fillSlot(int slot, std::uint32_t pixel) {
    for (std::uint32_t& p : imageSlot(slot).pixels) p = pixel;
}

std::uint32_t pixelAt(int slot, int x, int y) { return imageSlot(slot).pixels[pixelIndex(x, y)]; }

void TextureTest::SetUp() {
    registerAllOperators();
    setFaceChoice(FaceChoice::EmbeddedOnly);
    clearImageSlots();
    std::memset(byteMap().values, 0, kPixelCount);
    // Reseeding with 1 makes operators that draw from rand produce the same pixels in every test.
    srand(1);
}

}  // namespace zemb::test
