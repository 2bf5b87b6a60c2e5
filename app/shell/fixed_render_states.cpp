/*
 * Builds the demo's projection and applies the device states that stay fixed for the run: depth
 * testing, per-stage texture defaults, lighting, a white material and that projection.
 */
#include "app/shell/fixed_render_states.h"

namespace zemb {

D3DMATRIX demoProjection(int width, int height) {
    D3DMATRIX m{};
    m._11 = 2.0f;
    // A height of 0 cannot come from a mode; keep the aspect finite all the same.
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    // For 640 x 480 the aspect is 1.333, so m22 is 2.667.
    m._22 = 2.0f * aspect;
    m._33 = 1.0f;
    // m34 copies view z into w, and with m33 = 1 and m43 = -1 depth becomes (z - 1) / z: 0 at z =
    // 1, 0.5 at z = 2, and approaching 1 without reaching it.
    m._34 = 1.0f;
    m._43 = -1.0f;
    return m;
}

namespace {

void setStageDefaults(RenderDevice& device, DWORD stage) {
    device.SetTextureStageState(stage, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    device.SetTextureStageState(stage, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
    device.SetTextureStageState(stage, D3DTSS_ADDRESSW, D3DTADDRESS_WRAP);
    device.SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device.SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    device.SetTextureStageState(stage, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
    device.SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    // Each stage reads the texture coordinate set with its own index.
    device.SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, stage);
}

}  // namespace

void setFixedRenderStates(RenderDevice& device, const D3DCAPS8& caps, int width, int height) {
    device.SetRenderState(D3DRS_ZENABLE, 1);
    device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device.SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);

    // A device never blends more stages than it keeps state for.
    const DWORD stages = caps.MaxTextureBlendStages < kMaxTextureStages ? caps.MaxTextureBlendStages : kMaxTextureStages;
    for (DWORD s = 0; s < stages; ++s) setStageDefaults(device, s);
    // The guards skip stages the device lacks; with no blend stages only the stage defaults loop
    // is skipped, and the other states are still set.
    if (stages > 0) {
        // Stage 0 multiplies the texture by the vertex diffuse colour.
        device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    }
    if (stages > 1) {
        // Disabling stage 1 ends the colour chain after stage 0.
        device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device.SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device.SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    }
    if (stages > 0) {
        // Alpha is disabled from stage 0 on.
        device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }

    device.SetRenderState(D3DRS_LIGHTING, 1);
    // With ambient at 0, only the lights light the white material.
    device.SetRenderState(D3DRS_AMBIENT, 0);

    D3DMATERIAL8 material{};
    material.Diffuse = material.Ambient = material.Specular = D3DCOLORVALUE{1, 1, 1, 1};
    material.Emissive = D3DCOLORVALUE{0, 0, 0, 0};
    material.Power = 10.0f;
    device.SetMaterial(&material);

    const D3DMATRIX projection = demoProjection(width, height);
    device.SetTransform(D3DTS_PROJECTION, &projection);
}

}  // namespace zemb
