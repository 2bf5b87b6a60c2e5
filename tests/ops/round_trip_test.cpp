// Property: records of random parameters survive encode -> read -> encode,
// and every track passes through each of its keys exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "ops/factory.h"
#include "ops/operator_classes.h"
#include "record_builder.h"
#include "content/registry/register_operators.h"

namespace zemb::test {
namespace {

// Back from a decoded parameter buffer to its stream bytes.
void encodeParam(const Operator& op, int i, Bytes& out) {
    // Non-track buffers hold their stream bytes unchanged (a blob keeps its length field), so they
    // are copied back as they are.
    const Bytes& buffer = op.paramData[i];
    const ParamKind kind = op.paramKind(i);
    if (kind != kWordTrack && kind != kByteTrack) {
        out.insert(out.end(), buffer.begin(), buffer.end());
        return;
    }
    Bytes items;
    const std::vector<float> floats = trackFloats(op, i);
    for (std::size_t f = 0; f < floats.size(); ++f) {
        // In a byte track the odd-indexed floats are value bytes. Every other float, including all
        // times, is a word.
        const bool isByte = kind == kByteTrack && f % 2 == 1;
        if (isByte) {
            // lround is needed because the stored value is the single-precision product, not an
            // exact k/255. For example, 128 × 0.003921569 × 255 rounds back to 128.
            items.push_back(static_cast<std::uint8_t>(std::lround(floats[f] * 255.0)));
        } else {
            // Decoded words are exact multiples of 1/64, so multiplying by 64 and truncating
            // restores the word: 511.984375 × 64 = 32767.
            const auto word = static_cast<std::uint16_t>(static_cast<std::int16_t>(floats[f] * 64.0f));
            items.insert(items.end(), {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8)});
        }
    }
    const std::size_t length = 2 + items.size();
    // The length counts the last-key and flags bytes (buffer[0] and buffer[1]) plus the items, and
    // is written little-endian.
    out.insert(out.end(), {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8), buffer[0], buffer[1]});
    out.insert(out.end(), items.begin(), items.end());
}

// Draws from an mt19937 with a fixed seed, so every run builds the same records and a failure
// repeats.
class RandomRecords {
public:
    explicit RandomRecords(std::uint32_t seed) : rng_(seed) {}

    // Uniform in 0 to n - 1; n must be positive.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    std::uint8_t byte() { return static_cast<std::uint8_t>(below(256)); }
    std::int16_t word() { return static_cast<std::int16_t>(below(65536) - 32768); }

    // Strictly increasing key times, in words.
    std::vector<std::int16_t> times(int keys) {
        std::vector<std::int16_t> out;
        // Starts at 0 half the time, otherwise anywhere in -2000 to 1999. Steps of 1 to 500 keep
        // the times strictly increasing, and 20 keys reach at most 1999 + 19 × 500 = 11499, which
        // fits in a word.
        int t = below(2) ? 0 : below(4000) - 2000;
        for (int k = 0; k < keys; ++k) {
            out.push_back(static_cast<std::int16_t>(t));
            t += 1 + below(500);
        }
        return out;
    }

    // A well-formed track for parameter i of `type`: keys of the class's shape.
    void track(std::uint8_t type, int i, ParamKind kind, RecordBuilder& record) {
        // One to twenty keys. A quarter of the tracks get random flags, which may set the loop
        // bit. The last-key byte is keys - 1, so it matches the data.
        const int keys = 1 + below(20);
        const std::uint8_t flags = below(4) == 0 ? byte() : 0;
        const std::vector<std::int16_t> t = times(keys);
        if (kind == kByteTrack) {
            std::vector<std::pair<std::int16_t, std::uint8_t>> items;
            for (int k = 0; k < keys; ++k) items.push_back({t[k], byte()});
            record.byteTrack(static_cast<std::uint8_t>(keys - 1), flags, items);
            return;
        }
        // Vector tracks hold a time and three components per key; scalar tracks hold a time and
        // one value.
        const int width = trackShapeOf(type, i) == TrackShape::Vector ? 4 : 2;
        std::vector<std::int16_t> words;
        for (int k = 0; k < keys; ++k) {
            words.push_back(t[k]);
            for (int c = 1; c < width; ++c) words.push_back(word());
        }
        record.wordTrack(static_cast<std::uint8_t>(keys - 1), flags, words);
    }

    // Writes each parameter in the order and kind of a freshly created operator of that type. That
    // operator is only consulted for its shape.
    Bytes record(std::uint8_t type, const Operator& shape) {
        RecordBuilder record(type);
        for (int i = 0; i < shape.paramCount; ++i) {
            const ParamKind kind = shape.paramKind(i);
            if (kind == kByteParam) record.byte(byte());
            if (kind == kTripleParam) record.triple(byte(), byte(), byte());
            if (kind == kBlobParam) {
                // Blob lengths range from 0 to 299.
                Bytes data(below(300));
                for (auto& b : data) b = byte();
                record.blob(data);
            }
            if (kind == kWordTrack || kind == kByteTrack) track(type, i, kind, record);
        }
        return record.bytes();
    }

private:
    std::mt19937 rng_;
};

// Every key of track i is hit exactly (a looping track's last key wraps to
// time 0, so it is left out there).
void expectKeysHit(std::uint8_t type, const Operator& op, int i) {
    const std::vector<float> floats = trackFloats(op, i);
    const bool vector = trackShapeOf(type, i) == TrackShape::Vector;
    const int width = vector ? 4 : 2;
    const int keys = static_cast<int>(floats.size()) / width;
    // Bit 0 of the flags byte selects looping.
    const bool loops = op.paramData[i][1] & 1;
    for (int k = 0; k < keys - (loops ? 1 : 0); ++k) {
        const float t = floats[k * width];
        // A looping track wraps times by the last key's time, so keys whose time is at least that
        // large in magnitude are not evaluated at their own value.
        if (loops && std::fabs(t) >= std::fabs(floats[(keys - 1) * width])) continue;
        if (vector) {
            EXPECT_EQ(op.trackVector(i, t), (Vec3{floats[k * 4 + 1], floats[k * 4 + 2], floats[k * 4 + 3]}))
                << "key " << k;
        } else {
            EXPECT_EQ(op.trackScalar(i, t), floats[k * 2 + 1]) << "key " << k;
        }
        // Activity is checked only for tracks that do not loop, whose active range runs from the
        // first key to the last.
        if (!loops) {
            EXPECT_TRUE(op.trackActive(i, t, vector ? TrackShape::Vector : TrackShape::Scalar));
        }
    }
}

// Each of the 2000 records must be read whole, keep every size in step with its buffer, re-encode
// to the identical bytes and hit each of its track keys.
TEST(RoundTrip, RandomRecordsSurviveEncodeReadEncode) {
    registerAllOperators();
    RandomRecords random(20240611);
    for (int n = 0; n < 2000; ++n) {
        const auto type = static_cast<std::uint8_t>(random.below(kOperatorTypeCount));
        std::unique_ptr<Operator> shape(createOperator(type));
        const Bytes record = random.record(type, *shape);
        // The trace names the class and the record's index, so a failure can be found again under
        // the fixed seed.
        SCOPED_TRACE(std::string(operatorClassName(type)) + " record " + std::to_string(n));

        const ReadResult r = readOperator(record.data(), record.data() + record.size());
        std::unique_ptr<Operator> op(r.op);
        ASSERT_TRUE(op) << r.error;
        ASSERT_EQ(r.next, record.data() + record.size());
        // Starts with the type byte, because encodeParam writes only parameters.
        Bytes again{type};
        for (int i = 0; i < op->paramCount; ++i) {
            EXPECT_EQ(op->paramSizes[i], static_cast<int>(op->paramData[i].size()));
            encodeParam(*op, i, again);
            const ParamKind kind = op->paramKind(i);
            if (kind == kWordTrack || kind == kByteTrack) expectKeysHit(type, *op, i);
        }
        ASSERT_EQ(again, record);
    }
}

}  // namespace
}  // namespace zemb::test
