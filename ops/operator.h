// Operator: the base of all 35 content operators, with its parameter store
// (one byte buffer per parameter) and the track accessors.
#pragma once

#include <cstdint>
#include <vector>

namespace zemb {

// What an operator produces and who runs it.
enum OperatorCategory : std::uint32_t {
    kTextureOperator = 1,  // writes one image slot, once
    kMeshGenerator = 2,    // creates a MeshNode, rebuilds it later
    kMeshModifier = 3,     // changes the mesh of an existing node
    kAnimator = 4,         // changes a node every frame
    kSceneObject = 5,      // creates a camera, light or instance node
};

// How one parameter is encoded in a record and stored in its buffer.
enum ParamKind : std::int32_t {
    kByteParam = 1,     // 1 byte
    kTripleParam = 3,   // 3 bytes (a colour: red, green, blue)
    kBlobParam = -2,    // 16-bit length n, then n bytes (buffer holds both)
    kWordTrack = 0,     // keys of signed 16-bit words / 64
    kByteTrack = -1,    // keys of (word / 64, byte / 255)
};

// 1/255 as the single-precision constant every byte-to-unit conversion uses
// (byte tracks, colours, opacities, texture channels).
constexpr float kByteToUnit = 0.003921569f;

// Key shape of a decoded track: (time, value) or (time, x, y, z).
enum class TrackShape { Scalar, Vector };

struct Vec3 {
    float x, y, z;
    bool operator==(const Vec3&) const = default;
};

class Operator {
public:
    Operator() = default;
    Operator(const Operator&) = delete;
    Operator& operator=(const Operator&) = delete;

    // The five virtual operations, in this order.
    virtual ~Operator();
    // Encoding of parameter i (0 <= i < paramCount). Base: word track (0).
    virtual ParamKind paramKind(int i) const;
    // What the operator writes: base = paramByte(0); generators and scene objects: resultHandle.
    virtual int outputIndex() const;
    // Whether the output at t can differ from an earlier output. Base: true.
    virtual bool changesAt(float t) const;
    // Does the operator's work for time t. Base: nothing.
    virtual void execute(float t);

    // Parameter store. An index outside 0..paramCount-1 is a caller error; it
    // is answered safely (ignored, null or 0) rather than read out of range.
    // Gives every parameter a 1-byte buffer holding 0 (called by createOperator).
    void setupParams();
    // Resizes buffer i to `size` bytes (negative counts as 0), keeping its
    // leading bytes; no-op when equal.
    void resizeParam(int i, int size);
    // resizeParam(i, length), then copies `length` bytes into buffer i.
    void setParam(int i, const std::uint8_t* bytes, int length);
    // Whether i names a parameter buffer.
    bool hasParam(int i) const { return i >= 0 && i < static_cast<int>(paramData.size()); }
    // Buffer i, read in place by execute; null for a bad index.
    const std::uint8_t* paramBytes(int i) const { return hasParam(i) ? paramData[i].data() : nullptr; }
    // First byte of buffer i, unsigned 0..255; 0 for a bad index or an empty buffer.
    std::uint8_t paramByte(int i) const {
        return hasParam(i) && !paramData[i].empty() ? paramData[i][0] : 0;
    }

    // Tracks (decoded form: last key, flags, packed floats). Only the keys
    // that the buffer really holds are used, whatever the last-key byte says;
    // a track without a complete key reads as 0 and is never active.
    float trackScalar(int i, float t) const;
    Vec3 trackVector(int i, float t) const;
    // Loops, or key 0 time <= t <= last key time (at the shape's key width).
    bool trackActive(int i, float t, TrackShape shape = TrackShape::Scalar) const;

    // Fields.
    std::vector<std::int32_t> paramSizes;           // byte size of each parameter buffer
    std::vector<std::vector<std::uint8_t>> paramData;  // one buffer per parameter
    std::uint32_t category = 0;                     // OperatorCategory
    std::int32_t paramCount = 0;                    // 0..11
};

}  // namespace zemb
