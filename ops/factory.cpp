/*
 * Turns a byte stream of operator records into Operator objects: a record is a type id followed by
 * the parameters that operator declares, each read according to its kind. Constructors live in a
 * table filled by registerOperatorClass. readOperator gets the instance from createOperator, then
 * RecordReader checks every length against end before copying bytes into the operator's parameter
 * buffers, decoding tracks into floats on the way. The first failure stops the read and reports an
 * offset counted from base.
 */
#include "ops/factory.h"

#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "ops/operator_table.h"
#include "platform/system/counted.h"

namespace zemb {

// Decoded floats are copied with memcpy in native byte order, so the host must be little-endian
// for the stored layout to match.
static_assert(std::endian::native == std::endian::little,
              "decoded tracks are stored as little-endian floats by copying");

namespace {

// Indexed by type id; a null entry means the id is unregistered.
OperatorConstructor gConstructors[kOperatorTypeCount] = {};

// Name of a parameter kind, for messages.
const char* kindName(ParamKind kind) {
    switch (kind) {
    case kByteParam: return "byte";
    case kTripleParam: return "triple";
    case kBlobParam: return "blob";
    case kWordTrack: return "word track";
    case kByteTrack: return "byte track";
    }
    return "unknown kind";
}

// Reads one record, never touching a byte at or past `end`.
class RecordReader {
public:
    RecordReader(const std::uint8_t* pos, const std::uint8_t* end, const std::uint8_t* base)
        : pos_(pos), end_(end), base_(base ? base : pos) {}

    const std::uint8_t* position() const { return pos_; }
    const std::string& error() const { return error_; }

    std::unique_ptr<Operator> readType();
    bool readParam(Operator& op, int i);

private:
    // Zero rather than a negative count once pos_ has reached or passed end_.
    std::size_t available() const { return end_ > pos_ ? static_cast<std::size_t>(end_ - pos_) : 0; }
    bool fail(const std::uint8_t* at, const std::string& reason);
    bool pastEnd(const std::uint8_t* at, int i, ParamKind kind, const std::string& what);
    std::uint16_t word(const std::uint8_t* at) const {
        return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
    }
    bool readTrack(Operator& op, int i, ParamKind kind);

    const std::uint8_t* pos_;
    const std::uint8_t* end_;
    const std::uint8_t* base_;
    std::string error_;
};

bool RecordReader::fail(const std::uint8_t* at, const std::string& reason) {
    // Offsets are counted from base_, which is the record start when no base was given.
    error_ = "offset " + std::to_string(at - base_) + ": " + reason;
    return false;
}

bool RecordReader::pastEnd(const std::uint8_t* at, int i, ParamKind kind, const std::string& what) {
    return fail(at, "parameter " + std::to_string(i) + " (" + kindName(kind) + what +
                        ") runs past the end of the stream");
}

std::unique_ptr<Operator> RecordReader::readType() {
    if (available() < 1) {
        fail(pos_, "no type byte: end of the stream");
        return nullptr;
    }
    // The type byte is consumed only once an operator exists, so after an error the position still
    // points at it.
    const std::uint8_t type = *pos_;
    std::unique_ptr<Operator> op(createOperator(type));
    if (!op) {
        // An id inside the table range is reported with its class name, one beyond it only by
        // number.
        if (type < kOperatorTypeCount)
            fail(pos_, "type id " + std::to_string(type) + " (" + kOperatorTable[type].name + ") is not registered");
        else
            fail(pos_, "unknown type id " + std::to_string(type));
        return nullptr;
    }
    ++pos_;
    return op;
}

bool RecordReader::readParam(Operator& op, int i) {
    const ParamKind kind = op.paramKind(i);
    switch (kind) {
    case kByteParam:
    case kTripleParam: {
        // The kind's numeric value serves as its byte count here.
        const int size = kind;
        if (available() < static_cast<std::size_t>(size)) return pastEnd(pos_, i, kind, "");
        op.setParam(i, pos_, size);
        pos_ += size;
        return true;
    }
    case kBlobParam: {
        if (available() < 2) return pastEnd(pos_, i, kind, " length");
        // Blob: a 2-byte little-endian length n, then n bytes; the operator receives the length
        // field too, 2 + n bytes in all.
        const int n = word(pos_);
        if (available() < 2u + n) return pastEnd(pos_, i, kind, " of " + counted(n, "byte"));
        op.setParam(i, pos_, 2 + n);
        pos_ += 2 + n;
        return true;
    }
    case kWordTrack:
    case kByteTrack:
        return readTrack(op, i, kind);
    }
    return fail(pos_, "parameter " + std::to_string(i) + " has unknown kind " + std::to_string(kind));
}

// A track: length L (bytes after the length field), last key, flags, then
// items of 2 bytes (word track: word / 64) or 3 bytes (byte track: word / 64,
// byte / 255). Decoded into last key, flags and packed floats.
bool RecordReader::readTrack(Operator& op, int i, ParamKind kind) {
    const std::uint8_t* start = pos_;
    const std::string prefix = "parameter " + std::to_string(i) + " (" + kindName(kind) + ")";
    if (available() < 2) return pastEnd(start, i, kind, " length");
    const int length = word(pos_);
    // The length includes the last key and flags bytes, so anything below 2 cannot be a track.
    if (length < 2) return fail(start, prefix + ": track length " + std::to_string(length) + " is below 2");
    if (available() < 2u + length) return pastEnd(start, i, kind, " of " + counted(length, "byte"));
    const int itemSize = kind == kWordTrack ? 2 : 3;
    const int itemBytes = length - 2;
    if (itemBytes % itemSize != 0)
        return fail(start, prefix + ": track length " + std::to_string(length) + " leaves a partial " +
                               std::to_string(itemSize) + "-byte item");
    // A word item gives one float and a byte item two: a byte track of length 8 has 6 item bytes,
    // so two items, four floats and a decoded size of 2 + 16 = 18.
    const int floatCount = itemBytes / itemSize * (kind == kWordTrack ? 1 : 2);
    const int decodedSize = 2 + 4 * floatCount;
    if (decodedSize > kTrackStagingBytes)
        return fail(start, prefix + ": decoded track of " + std::to_string(decodedSize) +
                               " bytes exceeds the " + std::to_string(kTrackStagingBytes) + "-byte staging area");

    // The staging area holds exactly this track, so it is local to the call.
    std::vector<std::uint8_t> staging(decodedSize);
    // The last key and flags are copied unchanged ahead of the floats.
    staging[0] = pos_[2];
    staging[1] = pos_[3];
    std::uint8_t* out = staging.data() + 2;
    auto append = [&out](float value) {
        std::memcpy(out, &value, sizeof value);
        out += sizeof value;
    };
    for (const std::uint8_t* item = pos_ + 4; item < pos_ + 2 + length; item += itemSize) {
        // The word is read as signed 16-bit and divided by 64, so 0xFFC0 becomes -1.0; a byte
        // track's third byte is scaled by kByteToUnit.
        append(static_cast<float>(static_cast<std::int16_t>(word(item))) * 0.015625f);
        if (kind == kByteTrack) append(static_cast<float>(item[2]) * kByteToUnit);
    }
    op.setParam(i, staging.data(), decodedSize);
    // Skips the length field plus length bytes, the whole track.
    pos_ += 2 + length;
    return true;
}

}  // namespace

void registerOperatorClass(std::uint8_t type, OperatorConstructor constructor) {
    // Ids at or above the table size are ignored.
    if (type < kOperatorTypeCount) gConstructors[type] = constructor;
}

void clearOperatorClasses() {
    for (OperatorConstructor& constructor : gConstructors) constructor = nullptr;
}

Operator* createOperator(std::uint8_t type) {
    if (type >= kOperatorTypeCount || !gConstructors[type]) return nullptr;
    Operator* op = gConstructors[type]();
    // Parameter buffers are set up only for an operator that was actually constructed, before any
    // parameter is read.
    if (op) op->setupParams();
    return op;
}

ReadResult readOperator(const std::uint8_t* pos, const std::uint8_t* end, const std::uint8_t* base) {
    ReadResult result;
    RecordReader reader(pos, end, base);
    std::unique_ptr<Operator> op = reader.readType();
    // On any error the unique_ptr frees the partly read operator, and next stays null.
    if (!op) {
        result.error = reader.error();
        return result;
    }
    for (int i = 0; i < op->paramCount; ++i) {
        if (!reader.readParam(*op, i)) {
            result.error = reader.error();
            return result;
        }
    }
    // Ownership passes to the caller only after every parameter has been read.
    result.op = op.release();
    result.next = reader.position();
    return result;
}

const char* operatorClassName(std::uint8_t type) {
    // Names come from the static table, so an unregistered id within range still has a name.
    return type < kOperatorTypeCount ? kOperatorTable[type].name : nullptr;
}

}  // namespace zemb
