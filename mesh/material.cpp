/*
 * Turns a Material into Direct3D 8 device state. applyMaterial works in a fixed order: material
 * colours, a reset of stages 0 to 2 with their textures unbound, blend states by blend mode, each
 * used stage, and then the fill mode. The reset must come first because blend mode 3 writes stage
 * 0's alpha operation, and because stages the material does not use must end up disabled. addStage
 * appends stages while a material is built. textureFactorFor turns an opacity into the alpha-only
 * factor that mode 3 uses.
 */
#include "mesh/material.h"

#include <algorithm>

#include "platform/d3d/render_device.h"
#include "texture/texture_store.h"

namespace zemb {

namespace {

// Device texture of a stage; a number outside the store binds no texture.
IDirect3DTexture8* stageTexture(const MaterialStage& stage) {
    // A number outside 0 to kTextureCount-1 never reaches the texture store.
    if (stage.texture < 0 || stage.texture >= kTextureCount) return nullptr;
    return textureHandle(stage.texture);
}

// Step 2: every stage back to its default, textures unbound.
void setDefaultStages(RenderDevice& d) {
    // By default stage 0 multiplies the texture by the diffuse colour, stages 1 and 2 have colour
    // disabled, and alpha is disabled on all three stages.
    d.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    for (DWORD s = 1; s <= 2; ++s) {
        d.SetTextureStageState(s, D3DTSS_COLOROP, D3DTOP_DISABLE);
        d.SetTextureStageState(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d.SetTextureStageState(s, D3DTSS_COLORARG2, D3DTA_CURRENT);
    }
    for (DWORD s = 0; s <= 2; ++s) {
        d.SetTextureStageState(s, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        d.SetTextureStageState(s, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        d.SetTextureStageState(s, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        d.SetTexture(s, nullptr);
    }
}

// Step 3: blend states, enable first. A mode outside 0..3 keeps the previous draw's states.
void setBlendStates(RenderDevice& d, const Material& m) {
    switch (m.blendMode) {
    case 0:
        // Mode 0 turns blending off; the ONE/ONE factors are still written so that the states are
        // known.
        d.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        d.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        d.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        break;
    case 1:
    case 2:
        // Modes 1 and 2 share the same states: additive blending, source plus destination.
        d.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        d.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        d.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        break;
    case 3:
        d.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        // Mode 3 is classic source-alpha blending, with the alpha taken from the texture factor
        // rather than from the texture.
        d.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d.SetRenderState(D3DRS_TEXTUREFACTOR, textureFactorFor(m.opacity));
        d.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        d.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
        d.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        break;
    default:
        break;
    }
}

// Step 4 for stage j.
void setStage(RenderDevice& d, DWORD j, const MaterialStage& stage) {
    d.SetTexture(j, stageTexture(stage));
    d.SetTextureStageState(j, D3DTSS_ADDRESSU, static_cast<DWORD>(stage.addressU));
    d.SetTextureStageState(j, D3DTSS_ADDRESSV, static_cast<DWORD>(stage.addressV));
    // Because stages are set after the blend states, a stage 0 with textureAlpha replaces the
    // texture-factor alpha that mode 3 chose.
    if (stage.textureAlpha) {
        d.SetTextureStageState(j, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        d.SetTextureStageState(j, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        d.SetTextureStageState(j, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    }
    // A coordinate index outside 0..7 is a generated coordinate; it reaches
    // the texture through the identity texture transform as (x, y).
    const bool generated = stage.texCoordIndex < 0 || stage.texCoordIndex > 7;
    // Coordinate generation needs a two-component texture transform. A plain set index from 0 to 7
    // turns the transform off.
    d.SetTextureStageState(j, D3DTSS_TEXTURETRANSFORMFLAGS, generated ? D3DTTFF_COUNT2 : D3DTTFF_DISABLE);
    d.SetTextureStageState(j, D3DTSS_TEXCOORDINDEX, static_cast<DWORD>(stage.texCoordIndex));
    d.SetTextureStageState(j, D3DTSS_COLOROP, static_cast<DWORD>(stage.colorOp));
    d.SetTextureStageState(j, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // Stage 0 combines its texture with the diffuse colour, and later stages combine theirs with
    // the result of the stage before.
    d.SetTextureStageState(j, D3DTSS_COLORARG2, j == 0 ? D3DTA_DIFFUSE : D3DTA_CURRENT);
}

}  // namespace

void addStage(Material& material, std::int32_t texture, std::int32_t texCoordIndex, std::int32_t colorOp,
              std::int32_t addressU, std::int32_t addressV, std::uint32_t textureAlpha) {
    // A negative stageCount, or one already at 3, returns early, so the stages array is never
    // written out of bounds.
    if (material.stageCount < 0 || material.stageCount >= kMaxMaterialStages) return;
    material.stages[material.stageCount] = {texture, texCoordIndex, colorOp, addressU, addressV, textureAlpha};
    ++material.stageCount;
}

D3DCOLOR textureFactorFor(float opacity) {
    // Out-of-range (and NaN) opacities are clamped: the alpha byte never wraps.
    if (!(opacity > 0.0f)) return 0;
    if (opacity >= 1.0f) return 0xFF000000u;
    // Example: an opacity of 0.5 gives trunc(127.5) = 127, so the factor is 0x7F000000 with only
    // the alpha byte set.
    return static_cast<D3DCOLOR>(static_cast<std::uint32_t>(opacity * 255.0f) << 24);
}

void applyMaterial(const Material& m) {
    RenderDevice* device = renderDevice();
    if (!device) return;
    RenderDevice& d = *device;
    d.SetMaterial(&m.d3dMaterial);
    setDefaultStages(d);
    setBlendStates(d, m);
    // Clamping keeps a negative stageCount, or one above 3, from reading past the stages array.
    const int stages = std::clamp(m.stageCount, 0, kMaxMaterialStages);
    for (int j = 0; j < stages; ++j) setStage(d, static_cast<DWORD>(j), m.stages[j]);
    // Only bit 0 of flags is read here.
    d.SetRenderState(D3DRS_FILLMODE, (m.flags & kWireframeFlag) ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
}

}  // namespace zemb
