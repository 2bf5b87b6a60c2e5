/*
 * Implements the base operator's parameter store and its track readers. setupParams gives each
 * parameter a one-byte buffer holding 0, and resizeParam and setParam replace buffers later. A
 * track buffer is read as a last-key byte, a flags byte, then packed floats. trackKeys limits the
 * key count to the complete keys those floats hold, and the scalar, vector and active readers all
 * work from that count.
 */
#include "ops/operator.h"

#include <algorithm>
#include <cstring>

#include "ops/track.h"

namespace zemb {

namespace {

// The usable keys of a decoded track: never more than its floats can hold,
// so a last-key byte larger than the data never leads to reading past it.
struct TrackKeys {
    int count = 0;                         // complete keys in the buffer
    std::uint8_t flags = 0;                // bit 0: loops
    const std::uint8_t* floats = nullptr;  // first packed float
};

TrackKeys trackKeys(const Operator& op, int i, int keyWidth) {
    TrackKeys keys;
    if (!op.hasParam(i)) return keys;
    const std::vector<std::uint8_t>& buffer = op.paramData[i];
    if (buffer.size() < 2) return keys;
    const int floatCount = static_cast<int>((buffer.size() - 2) / 4);
    // The key count is the smaller of what the header claims and what the data holds. For example,
    // a 22-byte buffer holds 5 floats, which is 2 scalar keys, so a last-key byte of 3 still
    // yields 2 keys.
    keys.count = std::min(buffer[0] + 1, floatCount / keyWidth);
    keys.flags = buffer[1];
    keys.floats = buffer.data() + 2;
    return keys;
}

float floatAt(const std::uint8_t* floats, int index) {
    float value;
    std::memcpy(&value, floats + 4 * index, sizeof value);
    return value;
}

}  // namespace

Operator::~Operator() = default;

ParamKind Operator::paramKind(int) const { return kWordTrack; }

int Operator::outputIndex() const { return paramByte(0); }

bool Operator::changesAt(float) const { return true; }

void Operator::execute(float) {}

void Operator::setupParams() {
    const int count = std::max(paramCount, 0);
    // Reassigning discards any earlier buffers. A negative paramCount leaves no buffers, so every
    // index then fails hasParam.
    paramSizes.assign(count, 1);
    paramData.assign(count, std::vector<std::uint8_t>(1, 0));
}

void Operator::resizeParam(int i, int size) {
    if (!hasParam(i)) return;
    size = std::max(size, 0);
    if (paramSizes[i] == size) return;
    paramData[i].resize(size);
    // Shrinking also releases spare capacity, so a buffer's capacity tracks its recorded size.
    paramData[i].shrink_to_fit();
    paramSizes[i] = size;
}

void Operator::setParam(int i, const std::uint8_t* bytes, int length) {
    if (!hasParam(i)) return;
    resizeParam(i, length);
    // Copying is skipped for a zero size, so a null pointer with length 0 never reaches memcpy. A
    // negative length copies nothing.
    if (paramSizes[i] > 0) std::memcpy(paramData[i].data(), bytes, paramSizes[i]);
}

float Operator::trackScalar(int i, float t) const {
    const TrackKeys keys = trackKeys(*this, i, 2);
    if (keys.count == 0) return 0.0f;
    // Each scalar key is two floats, time then value. The values therefore start 4 bytes after the
    // times, and both are stepped by 2.
    return evaluateTrack(keys.count, keys.flags, t, keys.floats + 4, 2, keys.floats, 2);
}

Vec3 Operator::trackVector(int i, float t) const {
    const TrackKeys keys = trackKeys(*this, i, 4);
    if (keys.count == 0) return {0.0f, 0.0f, 0.0f};
    auto component = [&](int c) {
        // Component c of a (time, x, y, z) key starts at float 1 + c, so z is read from float 3 of
        // each 4-float key.
        return evaluateTrack(keys.count, keys.flags, t, keys.floats + 4 * (1 + c), 4, keys.floats, 4);
    };
    return {component(0), component(1), component(2)};
}

bool Operator::trackActive(int i, float t, TrackShape shape) const {
    const int keyWidth = shape == TrackShape::Vector ? 4 : 2;
    const TrackKeys keys = trackKeys(*this, i, keyWidth);
    if (keys.count == 0) return false;
    // A looping track (flags bit 0) counts as active at every time.
    if (keys.flags & 1) return true;
    const float first = floatAt(keys.floats, 0);
    // The last key's time sits at float (count - 1) × width. With 3 vector keys, that is float 8.
    const float last = floatAt(keys.floats, (keys.count - 1) * keyWidth);
    return first <= t && t <= last;
}

}  // namespace zemb
