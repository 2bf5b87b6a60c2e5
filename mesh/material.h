// Material: how a mesh is drawn (colours, up to three texture stages, blend
// mode, fill mode), and applyMaterial, which sets the device state for it.
#pragma once

#include <cstdint>

#include "platform/d3d/d3d8_types.h"

namespace zemb {

// One texture stage: six 32-bit fields.
struct MaterialStage {
    std::int32_t texture = 0;        // device texture number in the TextureStore, 0..9
    std::int32_t texCoordIndex = 0;  // D3DTSS_TEXCOORDINDEX: 0 or a D3DTSS_TCI_CAMERASPACE* value
    std::int32_t colorOp = 0;        // D3DTEXTUREOP for D3DTSS_COLOROP
    std::int32_t addressU = 0;       // D3DTEXTUREADDRESS for u
    std::int32_t addressV = 0;       // D3DTEXTUREADDRESS for v
    std::uint32_t textureAlpha = 0;  // nonzero: the stage's alpha comes from its texture
};

// Blend modes: 0 opaque (pass 0); 1, 2 additive and 3 blended by opacity (pass 1).
constexpr std::int32_t kOpaqueBlend = 0;
// Bit 0 of Material::flags.
constexpr std::uint32_t kWireframeFlag = 1;
constexpr int kMaxMaterialStages = 3;

struct Material {
    std::int32_t stageCount = 0;                   // stages in use, 0..3
    MaterialStage stages[kMaxMaterialStages] = {};  // stages 0, 1, 2
    float opacity = 0.0f;                           // alpha of the texture factor in blend mode 3
    std::int32_t blendMode = kOpaqueBlend;          // 0 opaque; 1, 2 additive; 3 by opacity
    D3DMATERIAL8 d3dMaterial = {};                  // Diffuse, Ambient, Specular, Emissive, Power
    std::uint32_t flags = 0;                        // bit 0: wireframe
};

// Fills stage stageCount and increments stageCount. A material that already
// has three stages is left as it is (the fourth stage is dropped).
void addStage(Material& material, std::int32_t texture, std::int32_t texCoordIndex, std::int32_t colorOp,
              std::int32_t addressU, std::int32_t addressV, std::uint32_t textureAlpha);

// Sets the device state for the material on renderDevice(): material colours,
// default stage states, blend states by blend mode, each stage's texture,
// addressing, alpha source, coordinate generation and colour op, and the fill mode.
void applyMaterial(const Material& material);

// trunc(opacity x 255) << 24: the texture factor of blend mode 3 (alpha only).
// Opacity outside 0..1 is clamped so that the byte never wraps.
D3DCOLOR textureFactorFor(float opacity);

}  // namespace zemb
