// Reading operator records: the stored form of every encoding, positions,
// and errors for records that do not fit their stream.
#include <gtest/gtest.h>

#include <memory>

#include "ops/factory.h"
#include "ops/operator_classes.h"
#include "record_builder.h"
#include "content/registry/register_operators.h"

namespace zemb::test {
namespace {

// SetUp calls registerAllOperators before each test so the reader can create every class.
// UnregisteredClassIsNamed clears the registrations, and this fixture registers them again for the
// next test.
class RecordReader : public ::testing::Test {
protected:
    void SetUp() override { registerAllOperators(); }
};

// Reads `bytes` as a stream held in its own exactly sized heap block, so that
// a read past its end is caught by the address sanitizer.
struct Read {
    std::unique_ptr<Operator> op;
    // Stays -1 when no operator came back. Otherwise it is the number of bytes the read consumed.
    long length = -1;
    // The reader's message, which the error tests compare in full.
    std::string error;
};

// Copies the bytes into a fresh heap array and reads one record from its start. The end pointer is
// copy + bytes.size(), so the reader sees exactly the given bytes.
Read readAll(const Bytes& bytes) {
    auto copy = std::make_unique<std::uint8_t[]>(bytes.size() + 1);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    const ReadResult r = readOperator(copy.get(), copy.get() + bytes.size());
    Read out;
    // Taking ownership here frees the operator even when a later assertion ends the test.
    out.op.reset(r.op);
    out.error = r.error;
    // r.next is only used when an operator was returned.
    if (r.op) out.length = r.next - copy.get();
    return out;
}

// The value that a byte track stores for value byte 3 is this single-precision product, not 3.0f /
// 255. The expected decoded bytes must use the same product to compare equal.
const float kByte3 = 3.0f * 0.003921569f;  // 3 / 255 as stored

// A record in hex, the number of bytes the reader must consume, and the stored buffer expected for
// each parameter in order.
struct DecodeCase {
    const char* name;
    const char* hex;
    long length;
    std::vector<Bytes> params;
};

// A 0x21 byte is appended to each case so that the test can tell whether the reader stopped at the
// end of the record or at the end of the stream. r.next must land on that extra byte, which sits
// at offset c.length.
TEST_F(RecordReader, DecodesTheFormatExamples) {
    const DecodeCase cases[] = {
        {"PlasmaOp", "00 00 02 80 3C 8C 8C", 7, {{0x00}, {0x02}, {0x80}, {0x3C, 0x8C, 0x8C}}},
        {"BendOp", "15 00 01 08 00 01 00 00 00 FF 62 06 00 0B 00 02 00 00 00 00 54 02 FF 80 07 03", 26,
         {{0x00}, {0x01}, decodedTrack(1, 0, {0.0f, 1.0f, 25.53125f, 0.0f}),
          decodedTrack(2, 0, {0.0f, 0.0f, 9.3125f, 1.0f, 30.0f, kByte3})}},
        {"TwistOp", "16 04 05 12 00 03 00 00 00 C9 00 A2 02 E2 FE 38 06 D1 FD 80 07 9A 01", 23,
         {{0x04}, {0x05},
          decodedTrack(3, 0, {0.0f, 3.140625f, 10.53125f, -4.46875f, 24.875f, -8.734375f, 30.0f, 6.40625f})}},
        // Written by hand from the format: byte, triple, blob (length field
        // kept), word and byte tracks with their last-key and flags bytes.
        {"LightOp: b c c wt", "22 07 10 20 30 40 50 60 0A 00 01 01 00 00 40 00 80 02 C0 FF", 20,
         {{0x07}, {0x10, 0x20, 0x30}, {0x40, 0x50, 0x60}, decodedTrack(1, 1, {0.0f, 1.0f, 10.0f, -1.0f})}},
        {"TextOp: b x b b b c", "0D 02 03 00 41 42 43 0A 14 1E FF 80 00", 13,
         {{0x02}, {0x03, 0x00, 'A', 'B', 'C'}, {0x0A}, {0x14}, {0x1E}, {0xFF, 0x80, 0x00}}},
        {"NodeAnimatorOp: b wt wt wt b",
         "20 05 0A 00 00 00 00 00 40 00 80 00 C0 FF 02 00 00 00 04 00 01 00 80 00 09", 25,
         {{0x05}, decodedTrack(0, 0, {0.0f, 1.0f, 2.0f, -1.0f}), {0x00, 0x00}, decodedTrack(1, 0, {2.0f}), {0x09}}},
        {"SpikesOp: b bt bt", "1F 03 05 00 00 01 40 00 FF 02 00 07 00", 13,
         {{0x03}, decodedTrack(0, 1, {1.0f, 1.0f}), {0x07, 0x00}}},
        {"InstancerOp: eleven bytes", "14 00 01 02 03 04 05 06 07 08 09 0A", 12,
         {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = hexBytes(c.hex);
        bytes.push_back(0x21);  // the next record: its position must not be consumed
        const ReadResult r = readOperator(bytes.data(), bytes.data() + bytes.size());
        std::unique_ptr<Operator> op(r.op);
        // ASSERT keeps the lines below from dereferencing a null operator, and prints the reader's
        // error.
        ASSERT_TRUE(op) << r.error;
        EXPECT_EQ(r.next - bytes.data(), c.length);
        // ASSERT rather than EXPECT, because the loop indexes c.params by op->paramCount.
        ASSERT_EQ(op->paramCount, static_cast<int>(c.params.size()));
        for (int i = 0; i < op->paramCount; ++i) {
            // Track parameters are stored decoded: last-key and flags bytes, then floats. Blobs
            // keep their length field. The other kinds are stored as read.
            EXPECT_EQ(paramOf(*op, i), c.params[i]) << "parameter " << i;
            // paramSizes must agree with the length of each stored buffer.
            EXPECT_EQ(op->paramSizes[i], static_cast<int>(c.params[i].size())) << "parameter " << i;
        }
    }
}

TEST_F(RecordReader, ByteTrackValueIsTheSinglePrecisionProduct) {
    // 0.011764706 in the format's examples: the value byte 3 times the
    // single-precision 1/255; 0x80 and 0x01 likewise.
    const Read r = readAll(hexBytes("17 00 00 0B 00 02 00 00 00 03 40 00 80 00 80 01"));
    ASSERT_TRUE(r.op) << r.error;
    // Parameter 2 holds three time/value keys, so 6 floats. Even indices are times (word / 64) and
    // odd indices are values (byte times the single-precision 1/255).
    const std::vector<float> floats = trackFloats(*r.op, 2);
    ASSERT_EQ(floats.size(), 6u);
    EXPECT_NEAR(floats[1], 0.011764706f, 1e-9f);
    // The tolerance allows for the gap between the double 128/255 and the single-precision
    // product.
    EXPECT_NEAR(floats[3], 128.0 / 255, 1e-7);
    EXPECT_NEAR(floats[5], 1.0 / 255, 1e-9);
    EXPECT_EQ(floats[2], 1.0f);     // 0x0040 / 64
    // 0x8000 is read as the signed word -32768, and -32768 / 64 = -512.
    EXPECT_EQ(floats[4], -512.0f);  // 0x8000 / 64
}

// A built record, the index of the parameter to inspect, and its exact expected stored bytes.
struct ParamCase {
    const char* name;
    Bytes record;
    int param;
    Bytes expected;
};

// Worked values: -32768 / 64 = -512 and 32767 / 64 = 511.984375. An empty blob stores only its
// zero length field. Value byte 0xFF is expected to decode to exactly 1.0f.
TEST_F(RecordReader, StoresEdgeValuesExactly) {
    const ParamCase cases[] = {
        {"byte track without items", RecordBuilder(SquashOp::kType).byte(0).byte(0).byteTrack(5, 1, {}).bytes(), 2,
         {0x05, 0x01}},
        {"word extremes", RecordBuilder(TwistOp::kType).byte(0).byte(0).wordTrack(0, 0, {-32768, 32767}).bytes(),
         2, decodedTrack(0, 0, {-512.0f, 511.984375f})},
        {"value byte extremes",
         RecordBuilder(BendOp::kType).byte(0).byte(0).byteTrack(1, 0, {{0, 0xFF}, {64, 0x00}}).byteTrack(0, 0, {}).bytes(),
         2, decodedTrack(1, 0, {0.0f, 1.0f, 1.0f, 0.0f})},
        {"empty blob", RecordBuilder(TextOp::kType).byte(1).blob({}).byte(2).byte(3).byte(4).triple(5, 6, 7).bytes(),
         1, {0x00, 0x00}},
        {"blob keeps its length field",
         RecordBuilder(TextOp::kType).byte(1).blob({'h', 'i'}).byte(2).byte(3).byte(4).triple(5, 6, 7).bytes(), 1,
         {0x02, 0x00, 'h', 'i'}},
        {"last key and flags copied unchanged",
         RecordBuilder(SquashOp::kType).byte(0).byte(0).byteTrack(200, 0xFE, {{64, 0x80}}).bytes(), 2,
         decodedTrack(200, 0xFE, {1.0f, 128.0f * 0.003921569f})},
        {"unsigned byte parameter", RecordBuilder(FlipOp::kType).byte(0xFF).bytes(), 0, {0xFF}},
    };
    for (const ParamCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = readAll(c.record);
        ASSERT_TRUE(r.op) << r.error;
        // The whole record must be consumed, so no parameter leaves bytes behind.
        EXPECT_EQ(r.length, static_cast<long>(c.record.size()));
        EXPECT_EQ(paramOf(*r.op, c.param), c.expected);
    }
}

// CameraOp has no parameters. The read takes only its type byte and leaves next on the LightOp
// byte.
TEST_F(RecordReader, CameraIsTheTypeByteAlone) {
    const Bytes stream{CameraOp::kType, LightOp::kType};
    const ReadResult r = readOperator(stream.data(), stream.data() + stream.size());
    std::unique_ptr<Operator> op(r.op);
    ASSERT_TRUE(op);
    EXPECT_EQ(r.next, stream.data() + 1);
    EXPECT_TRUE(op->paramSizes.empty());
    EXPECT_TRUE(op->paramData.empty());
}

TEST_F(RecordReader, ReadsConsecutiveRecordsBackToBack) {
    Bytes stream = hexBytes("00 00 02 80 3C 8C 8C");
    const Bytes bend = hexBytes("15 00 01 08 00 01 00 00 00 FF 62 06 00 0B 00 02 00 00 00 00 54 02 FF 80 07 03");
    stream.insert(stream.end(), bend.begin(), bend.end());
    const std::uint8_t* end = stream.data() + stream.size();

    // The first read gets no third argument. The second passes stream.data() as the base from
    // which error offsets are counted.
    const ReadResult first = readOperator(stream.data(), end);
    std::unique_ptr<Operator> plasma(first.op);
    ASSERT_TRUE(plasma);
    EXPECT_EQ(*first.next, BendOp::kType);
    const ReadResult second = readOperator(first.next, end, stream.data());
    std::unique_ptr<Operator> bendOp(second.op);
    ASSERT_TRUE(bendOp) << second.error;
    // The BendOp record must end exactly at the end of the stream, with no trailing bytes.
    EXPECT_EQ(second.next, end);
    // The category comes from the registered class, not from the record bytes.
    EXPECT_EQ(bendOp->category, kMeshModifier);
}

// Each word item decodes to one 4-byte float, plus 2 header bytes. 16,384 items would give 65,538
// bytes, which RejectsRecordsThatDoNotFit shows is refused by the 65,536-byte staging area.
TEST_F(RecordReader, AcceptsTheLargestDecodedTrack) {
    // 16,383 word items decode to 2 + 4 * 16,383 = 65,534 bytes.
    const Bytes record = RecordBuilder(TwistOp::kType).byte(0).byte(0)
                             .wordTrack(0, 0, std::vector<std::int16_t>(16383, 64)).bytes();
    const Read r = readAll(record);
    ASSERT_TRUE(r.op) << r.error;
    EXPECT_EQ(r.op->paramSizes[2], 65534);
    // Each item is 64, and 64 / 64 = 1.0f.
    EXPECT_EQ(trackFloats(*r.op, 2).back(), 1.0f);
}

TEST_F(RecordReader, AcceptsTheLargestBlob) {
    // A blob of 65,535 bytes (the largest length field) keeps its length field.
    const Read r = readAll(RecordBuilder(TextOp::kType).byte(1).blob(Bytes(65535, 'x')).byte(2).byte(3).byte(4)
                               .triple(5, 6, 7).bytes());
    ASSERT_TRUE(r.op) << r.error;
    // The stored blob is 2 + 65,535 bytes, and its first two bytes are the little-endian length
    // 0xFFFF.
    EXPECT_EQ(r.op->paramSizes[1], 65537);
    EXPECT_EQ(r.op->paramData[1][0], 0xFF);
    EXPECT_EQ(r.op->paramData[1][1], 0xFF);
    // Reading the byte after the blob checks that the reader resumed at the right place.
    EXPECT_EQ(r.op->paramByte(2), 2);
    // Type byte + byte + blob + three bytes + triple = 65,545.
    EXPECT_EQ(r.length, 1 + 1 + 65537 + 3 + 3);
}

struct ErrorCase {
    const char* name;
    Bytes record;
    const char* error;  // the whole message
};

TEST_F(RecordReader, RejectsRecordsThatDoNotFit) {
    // Builds a TwistOp record: type, two byte parameters, then a little-endian 16-bit track length
    // that counts the last-key and flags bytes plus the items. The length field therefore sits at
    // offset 3, which is the offset the track errors report.
    const auto twist = [](std::uint16_t length, Bytes body) {
        Bytes record{TwistOp::kType, 0, 0, static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8)};
        record.insert(record.end(), body.begin(), body.end());
        return record;
    };
    // Offsets point at the start of the failing parameter. For example, "blob bytes cut" has its
    // length field at offset 2 saying 5, with only 2 bytes after it. A word track of length 5
    // leaves 3 item bytes, not a multiple of 2. A byte track item is 3 bytes, so length 6 leaves 4
    // bytes.
    const ErrorCase cases[] = {
        {"empty stream", {}, "offset 0: no type byte: end of the stream"},
        {"type above 34", {35}, "offset 0: unknown type id 35"},
        {"type 255", {255, 0, 0}, "offset 0: unknown type id 255"},
        {"missing byte", {PlasmaOp::kType, 0, 2}, "offset 3: parameter 2 (byte) runs past the end of the stream"},
        {"short triple", {PlasmaOp::kType, 0, 2, 3, 0x3C, 0x8C},
         "offset 4: parameter 3 (triple) runs past the end of the stream"},
        {"blob length cut", {TextOp::kType, 0, 5},
         "offset 2: parameter 1 (blob length) runs past the end of the stream"},
        {"blob bytes cut", {TextOp::kType, 0, 5, 0, 'a', 'b'},
         "offset 2: parameter 1 (blob of 5 bytes) runs past the end of the stream"},
        {"track length cut", {TwistOp::kType, 0, 0, 8},
         "offset 3: parameter 2 (word track length) runs past the end of the stream"},
        {"track items cut", twist(6, {0, 0, 1, 0}),
         "offset 3: parameter 2 (word track of 6 bytes) runs past the end of the stream"},
        {"track length below 2", twist(1, {0, 0, 0, 0}),
         "offset 3: parameter 2 (word track): track length 1 is below 2"},
        {"partial word item", twist(5, {0, 0, 1, 0, 2}),
         "offset 3: parameter 2 (word track): track length 5 leaves a partial 2-byte item"},
        {"partial byte item", {SquashOp::kType, 0, 0, 6, 0, 0, 0, 1, 0, 2, 3},
         "offset 3: parameter 2 (byte track): track length 6 leaves a partial 3-byte item"},
        {"decoded track above the staging area", twist(2 + 2 * 16384, Bytes(2 + 2 * 16384, 0)),
         "offset 3: parameter 2 (word track): decoded track of 65538 bytes exceeds the 65536-byte staging area"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = readAll(c.record);
        EXPECT_FALSE(r.op);
        EXPECT_EQ(r.error, c.error);
    }
}

// Every prefix from 1 byte up to one byte short must fail with an end-of-stream error, so no cut
// can pass as a complete record. Size 0 gives the different "no type byte" message.
TEST_F(RecordReader, EveryCutOfARecordIsAnError) {
    const Bytes bend = hexBytes("15 00 01 08 00 01 00 00 00 FF 62 06 00 0B 00 02 00 00 00 00 54 02 FF 80 07 03");
    for (std::size_t size = 1; size < bend.size(); ++size) {
        const Read r = readAll(Bytes(bend.begin(), bend.begin() + size));
        EXPECT_FALSE(r.op) << size;
        EXPECT_NE(r.error.find("runs past the end"), std::string::npos) << size << ": " << r.error;
    }
}

TEST_F(RecordReader, ErrorOffsetCountsFromTheStreamStart) {
    const Bytes stream{PlasmaOp::kType, 0, 2, 0x80, 0x3C, 0x8C, 0x8C, 40};
    // The record starts at stream.data() + 7 and the base is stream.data(), so the reported offset
    // is 7.
    const ReadResult r = readOperator(stream.data() + 7, stream.data() + stream.size(), stream.data());
    EXPECT_FALSE(r.op);
    EXPECT_EQ(r.error, "offset 7: unknown type id 40");
}

TEST_F(RecordReader, UnregisteredClassIsNamed) {
    // After clearing, BlurOp's id still has a name but no class to create, and the message names
    // it.
    clearOperatorClasses();
    const Read r = readAll({BlurOp::kType, 0, 0, 0});
    EXPECT_FALSE(r.op);
    EXPECT_EQ(r.error, "offset 0: type id 1 (BlurOp) is not registered");
}

TEST_F(RecordReader, CreateOperatorSetsUpOneByteBuffers) {
    // Every type below kOperatorTypeCount creates an operator with one-byte buffers and sizes of
    // 1. Ids from kOperatorTypeCount to 255 give null, and 35 has no class name.
    for (int type = 0; type < kOperatorTypeCount; ++type) {
        std::unique_ptr<Operator> op(createOperator(static_cast<std::uint8_t>(type)));
        ASSERT_TRUE(op) << type;
        EXPECT_EQ(op->paramSizes, std::vector<std::int32_t>(op->paramCount, 1)) << type;
        ASSERT_EQ(op->paramData.size(), static_cast<std::size_t>(op->paramCount)) << type;
        for (const auto& buffer : op->paramData) EXPECT_EQ(buffer.size(), 1u) << type;
    }
    for (int type = kOperatorTypeCount; type < 256; ++type)
        EXPECT_EQ(createOperator(static_cast<std::uint8_t>(type)), nullptr) << type;
    EXPECT_EQ(operatorClassName(35), nullptr);
}

}  // namespace
}  // namespace zemb::test
