// Scene streams built in code for the scene tests: material records with
// their stage records, operator records, and object records.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zemb::test {

using Bytes = std::vector<std::uint8_t>;

struct StageSpec {
    std::uint8_t colorOp = 4;   // D3DTOP_MODULATE
    std::uint8_t source = 0;    // own coordinates
    std::uint8_t addressU = 1;  // wrap
    std::uint8_t addressV = 1;
    std::uint8_t alpha = 0;     // texture-alpha flag (used from the last stage record)
    std::uint8_t texture = 0;
};

struct MaterialSpec {
    std::array<std::uint8_t, 4> diffuse{255, 255, 255, 255};  // alpha, red, green, blue
    std::array<std::uint8_t, 4> ambient{255, 64, 64, 64};
    std::array<std::uint8_t, 4> specular{0, 0, 0, 0};
    std::array<std::uint8_t, 4> emissive{0, 0, 0, 0};
    float power = 10.0f;
    std::uint8_t wireframe = 0;
    std::uint8_t opacity = 255;
    std::uint8_t blend = 0;
    std::vector<StageSpec> stages;
};

// A key of a track in stream units (time and values as floats, stored / 64).
struct Key {
    float t;
    float x, y = 0, z = 0;
};

inline void putWord(Bytes& out, int value) {
    const auto w = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    out.push_back(static_cast<std::uint8_t>(w & 0xFF));
    out.push_back(static_cast<std::uint8_t>(w >> 8));
}

inline int toWord(float v) { return static_cast<int>(std::lround(v * 64.0f)); }

// Word track with scalar (t, x) or vector (t, x, y, z) keys.
inline void putWordTrack(Bytes& out, const std::vector<Key>& keys, bool vector, std::uint8_t flags = 0) {
    const int perKey = vector ? 4 : 2;
    putWord(out, 2 + 2 * perKey * static_cast<int>(keys.size()));
    out.push_back(static_cast<std::uint8_t>(keys.size() - 1));
    out.push_back(flags);
    for (const Key& k : keys) {
        putWord(out, toWord(k.t));
        putWord(out, toWord(k.x));
        if (vector) {
            putWord(out, toWord(k.y));
            putWord(out, toWord(k.z));
        }
    }
}

inline void putMaterial(Bytes& out, const MaterialSpec& m) {
    for (const auto* colour : {&m.diffuse, &m.ambient, &m.specular, &m.emissive})
        out.insert(out.end(), colour->begin(), colour->end());
    std::uint8_t power[4];
    std::memcpy(power, &m.power, 4);
    out.insert(out.end(), power, power + 4);
    out.insert(out.end(), {m.wireframe, m.opacity, m.blend, static_cast<std::uint8_t>(m.stages.size())});
    for (const StageSpec& s : m.stages)
        out.insert(out.end(), {s.colorOp, s.source, s.addressU, s.addressV, s.alpha, s.texture});
}

// Operator records.
inline Bytes boxOp(std::uint8_t sx, std::uint8_t sy, std::uint8_t sz, std::uint8_t levels) {
    return {15, sx, sy, sz, levels};
}
inline Bytes cameraOp() { return {33}; }
inline Bytes lightOp(std::uint8_t type, std::array<std::uint8_t, 3> diffuse, std::array<std::uint8_t, 3> specular,
                     const std::vector<Key>& range) {
    Bytes b{34, type, diffuse[0], diffuse[1], diffuse[2], specular[0], specular[1], specular[2]};
    putWordTrack(b, range, false);
    return b;
}
inline Bytes instancerOp(const std::array<std::uint8_t, 11>& params) {
    Bytes b{20};
    b.insert(b.end(), params.begin(), params.end());
    return b;
}
inline Bytes twistOp(std::uint8_t slot, std::uint8_t axis, const std::vector<Key>& angle) {
    Bytes b{22, slot, axis};
    putWordTrack(b, angle, false);
    return b;
}
inline Bytes flipOp(std::uint8_t slot) { return {25, slot}; }
// Node animator with constant rotation and scale and a translation track.
inline Bytes animatorOp(std::uint8_t slot, const std::vector<Key>& position, const std::vector<Key>& angles,
                        const std::vector<Key>& scale, std::uint8_t parent = 255) {
    Bytes b{32, slot};
    putWordTrack(b, position, true);
    putWordTrack(b, angles, true);
    putWordTrack(b, scale, true);
    b.push_back(parent);
    return b;
}

struct ObjectSpec {
    Bytes generator;
    std::vector<Bytes> modifiers;
    std::vector<Bytes> animators;
    int material = -1;  // written when 0 or more (mesh objects)
};

inline Bytes sceneStream(const std::vector<MaterialSpec>& materials, const std::vector<ObjectSpec>& objects) {
    Bytes out{static_cast<std::uint8_t>(materials.size())};
    for (const MaterialSpec& m : materials) putMaterial(out, m);
    out.push_back(static_cast<std::uint8_t>(objects.size()));
    for (const ObjectSpec& o : objects) {
        out.insert(out.end(), o.generator.begin(), o.generator.end());
        out.push_back(static_cast<std::uint8_t>(o.modifiers.size()));
        for (const Bytes& m : o.modifiers) out.insert(out.end(), m.begin(), m.end());
        out.push_back(static_cast<std::uint8_t>(o.animators.size()));
        for (const Bytes& a : o.animators) out.insert(out.end(), a.begin(), a.end());
        if (o.material >= 0) out.push_back(static_cast<std::uint8_t>(o.material));
    }
    return out;
}

// A camera at (0, 0, -z) looking along +z (identity rotation, unit scale).
inline ObjectSpec cameraObject(std::uint8_t slot, float z) {
    return {cameraOp(), {}, {animatorOp(slot, {{0, 0, 0, -z}}, {{0, 0, 0, 0}}, {{0, 1, 1, 1}})}, -1};
}

}  // namespace zemb::test
