// The Direct3D 8 state a GlDevice keeps: what the calls set, with D3D8's
// defaults. Plain data; the GL work reads it at draw time.
#pragma once

#include <array>

#include "platform/d3d/d3d8_types.h"

namespace zemb {

class GlTexture;
class GlVertexBuffer;
class GlIndexBuffer;

constexpr int kMaxLights = 8;

struct LightSlot {
    D3DLIGHT8 light{};
    bool set = false;  // SetLight was called for this slot
    bool enabled = false;
};

struct DeviceState {
    std::array<DWORD, kRenderStateCount> renderStates{};
    std::array<std::array<DWORD, kTextureStageStateCount>, kMaxTextureStages> stageStates{};
    std::array<GlTexture*, kMaxTextureStages> textures{};
    D3DMATRIX world{}, view{}, projection{};
    std::array<D3DMATRIX, kMaxTextureStages> textureTransforms{};
    D3DMATERIAL8 material{};
    std::array<LightSlot, kMaxLights> lights{};
    GlVertexBuffer* streamSource = nullptr;
    UINT streamStride = 0;
    GlIndexBuffer* indices = nullptr;
    UINT baseVertexIndex = 0;
    DWORD vertexShader = 0;

    DWORD rs(D3DRENDERSTATETYPE state) const { return renderStates[state]; }
    DWORD tss(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const { return stageStates[stage][type]; }
};

// The identity matrix.
D3DMATRIX identityMatrix();

// Every state at D3D8's documented default; `depthBuffer` decides D3DRS_ZENABLE.
void resetToDefaults(DeviceState& state, bool depthBuffer);

// The light D3D8 enables in a slot that was never set: white, directional, along +z.
D3DLIGHT8 defaultLight();

}  // namespace zemb
