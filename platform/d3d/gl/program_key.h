// The part of the fixed-function state that shapes a shader program. Two
// states with equal keys draw with the same program; everything else
// (matrices, colours, light positions) travels in uniforms.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/d3d/gl/device_state.h"

namespace zemb {

// Where a stage's texture coordinate comes from (D3DTSS_TCI_* >> 16).
enum class CoordSource : std::uint8_t { Vertex = 0, CameraNormal = 1, CameraPosition = 2, CameraReflection = 3 };

// One texture stage. Arguments are D3DTA_* values; unused ones are 0.
struct StageKey {
    std::uint8_t colorOp, colorArg1, colorArg2;
    std::uint8_t alphaOp, alphaArg1, alphaArg2;  // alphaOp DISABLE: alpha passes through
    std::uint8_t sampled;         // the stage reads its texture
    std::uint8_t bound;           // a texture is set (else it reads opaque white)
    std::uint8_t coordSource;     // CoordSource
    std::uint8_t transformCount;  // D3DTTFF_COUNTn, 0 when disabled
    std::uint8_t projected;       // D3DTTFF_PROJECTED
};

// Only bytes, so the key has no padding and compares and hashes as memory.
struct ProgramKey {
    std::uint8_t lighting;
    std::uint8_t specular;
    std::uint8_t normalizeNormals;
    std::uint8_t localViewer;
    std::uint8_t flatShading;
    std::uint8_t alphaFunc;  // D3DCMP_* when alpha testing, else 0
    std::uint8_t lightCount;
    std::uint8_t lightTypes[kMaxLights];  // types of the enabled lights, in slot order
    std::uint8_t stageCount;              // stages before the first colour DISABLE
    StageKey stages[kMaxTextureStages];

    bool operator==(const ProgramKey& other) const;
};

// The key for the current state. Canonical: state that the program does not
// read (arguments of an unused slot, lights when lighting is off) is zeroed.
ProgramKey makeProgramKey(const DeviceState& state);

// Slots of the enabled lights that the key lists, in the same order.
int enabledLightSlots(const DeviceState& state, int slots[kMaxLights]);

struct ProgramKeyHash {
    std::size_t operator()(const ProgramKey& key) const;
};

// Whether a D3DTEXTUREOP reads its first / second argument.
bool opReadsArg1(DWORD op);
bool opReadsArg2(DWORD op);

}  // namespace zemb
