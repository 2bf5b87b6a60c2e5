/*
 * Fills a DeviceState with Direct3D 8's starting values. Render states are zeroed and then the
 * non-zero defaults are written. Each texture stage gets its stage-dependent defaults, and the
 * matrices, bindings, material and lights are cleared. resetToDefaults is the entry point; the two
 * helpers in the anonymous namespace are called only from it.
 */
#include "platform/d3d/gl/device_state.h"

namespace zemb {

D3DMATRIX identityMatrix() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

D3DLIGHT8 defaultLight() {
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 0};
    light.Direction = {0, 0, 1};
    return light;
}

namespace {

void resetRenderStates(DeviceState& s, bool depthBuffer) {
    // Zeroing first means every render state not named below starts at 0.
    s.renderStates.fill(0);
    auto& rs = s.renderStates;
    rs[D3DRS_ZENABLE] = depthBuffer ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = 1;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_CLIPPING] = 1;
    rs[D3DRS_LIGHTING] = 1;
    rs[D3DRS_COLORVERTEX] = 1;
    rs[D3DRS_LOCALVIEWER] = 1;
}

void resetStage(DeviceState& s, DWORD stage) {
    auto& t = s.stageStates[stage];
    t.fill(0);
    // Only stage 0 modulates the texture with the current colour and takes the texture's alpha.
    // Later stages start disabled, so one bound texture draws without any setup of the other
    // stages.
    t[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    t[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    // By default stage n reads texture coordinate set n; for example, stage 2 uses set 2.
    t[D3DTSS_TEXCOORDINDEX] = stage;
    t[D3DTSS_ADDRESSU] = t[D3DTSS_ADDRESSV] = t[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
    t[D3DTSS_MAGFILTER] = t[D3DTSS_MINFILTER] = D3DTEXF_POINT;
    t[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
    t[D3DTSS_MAXANISOTROPY] = 1;
    t[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
    t[D3DTSS_COLORARG0] = t[D3DTSS_ALPHAARG0] = t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
}

}  // namespace

void resetToDefaults(DeviceState& s, bool depthBuffer) {
    resetRenderStates(s, depthBuffer);
    for (DWORD stage = 0; stage < kMaxTextureStages; ++stage) {
        resetStage(s, stage);
        s.textures[stage] = nullptr;
        s.textureTransforms[stage] = identityMatrix();
    }
    s.world = s.view = s.projection = identityMatrix();
    s.material = {};
    // Every light slot goes back to set = false and enabled = false, so no light is on until the
    // caller sets and enables one.
    s.lights = {};
    s.streamSource = nullptr;
    s.streamStride = 0;
    s.indices = nullptr;
    s.baseVertexIndex = 0;
    s.vertexShader = 0;
}

}  // namespace zemb
