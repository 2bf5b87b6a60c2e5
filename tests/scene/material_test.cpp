// applyMaterial's device calls, and addStage.
#include <gtest/gtest.h>

#include "mesh/material.h"
#include "scene/scene_builder.h"
#include "support/scene_fixture.h"

namespace zemb::test {
namespace {

using Texts = std::vector<std::string>;

// Step 2 of applyMaterial: the default stage states, the same for every material.
const Texts kDefaults = {
    "SetTextureStageState(0, 1, 4)", "SetTextureStageState(0, 2, 2)", "SetTextureStageState(0, 3, 0)",
    "SetTextureStageState(1, 1, 1)", "SetTextureStageState(1, 2, 2)", "SetTextureStageState(1, 3, 1)",
    "SetTextureStageState(2, 1, 1)", "SetTextureStageState(2, 2, 2)", "SetTextureStageState(2, 3, 1)",
    "SetTextureStageState(0, 4, 1)", "SetTextureStageState(0, 5, 2)", "SetTextureStageState(0, 6, 0)",
    "SetTexture(0, 0)",              "SetTextureStageState(1, 4, 1)", "SetTextureStageState(1, 5, 2)",
    "SetTextureStageState(1, 6, 0)", "SetTexture(1, 0)",              "SetTextureStageState(2, 4, 1)",
    "SetTextureStageState(2, 5, 2)", "SetTextureStageState(2, 6, 0)", "SetTexture(2, 0)",
};

// Step 4 for one stage: texture 1 (trace resource 2), wrap u, clamp v, own coordinates, modulate.
Texts stageCalls(int j) {
    const std::string s = std::to_string(j);
    return {"SetTexture(" + s + ", 2)",
            "SetTextureStageState(" + s + ", 13, 1)",
            "SetTextureStageState(" + s + ", 14, 3)",
            "SetTextureStageState(" + s + ", 24, 0)",
            "SetTextureStageState(" + s + ", 11, 0)",
            "SetTextureStageState(" + s + ", 1, 4)",
            "SetTextureStageState(" + s + ", 2, 2)",
            "SetTextureStageState(" + s + ", 3, " + (j == 0 ? "0)" : "1)")};
}

// One stage, texture 1 with modulate, wrap u and clamp v: the same stage that stageCalls(0)
// expects.
Material oneStageMaterial(int blendMode, float opacity) {
    Material m;
    m.blendMode = blendMode;
    m.opacity = opacity;
    addStage(m, 1, 0, D3DTOP_MODULATE, D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP, 0);
    return m;
}

// The fixture supplies the traced device and texts(), which the tests read.
class MaterialTest : public SceneFixture {};

// The expected order is SetMaterial, the defaults, this blend mode's states, the stage, then
// SetRenderState(8, 3). Mode 7 adds no blend calls.
TEST_F(MaterialTest, StateOrderPerBlendMode) {
    struct Case {
        int blendMode;
        Texts blendCalls;
    };
    const std::vector<Case> cases = {
        {0, {"SetRenderState(27, 0)", "SetRenderState(19, 2)", "SetRenderState(20, 2)"}},
        {1, {"SetRenderState(27, 1)", "SetRenderState(19, 2)", "SetRenderState(20, 2)"}},
        // Opacity byte 127 as the builder stores it: texture factor alpha 127, colour 0.
        {3,
         {"SetRenderState(27, 1)", "SetRenderState(19, 5)", "SetRenderState(20, 6)",
          "SetRenderState(60, 2.13070643e+09)", "SetTextureStageState(0, 4, 2)", "SetTextureStageState(0, 5, 3)",
          "SetTextureStageState(0, 6, 1)"}},
        {7, {}},  // not in the table: blend states untouched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("blend mode " + std::to_string(c.blendMode));
        device.clearCalls();
        applyMaterial(oneStageMaterial(c.blendMode, 127 * kByteToUnit));
        // The SetMaterial text holds the material's floats, so it is copied from the recorded call
        // and only its op name is checked.
        Texts expected = {device.calls().at(0).text()};
        EXPECT_EQ(device.calls().at(0).op, "SetMaterial");
        expected.insert(expected.end(), kDefaults.begin(), kDefaults.end());
        expected.insert(expected.end(), c.blendCalls.begin(), c.blendCalls.end());
        const Texts stage = stageCalls(0);
        expected.insert(expected.end(), stage.begin(), stage.end());
        expected.push_back("SetRenderState(8, 3)");
        EXPECT_EQ(texts(), expected);
        // Mode 3 puts the opacity byte in the alpha of the texture factor: 127 gives 0x7F000000 =
        // 2130706432, the float in the expected text.
        if (c.blendMode == 3) {
            EXPECT_EQ(device.renderState(D3DRS_TEXTUREFACTOR), 0x7F000000u);
        }
    }
}

TEST_F(MaterialTest, SetsTheMaterialColours) {
    Material m = oneStageMaterial(0, 1.0f);
    m.d3dMaterial.Diffuse = {0.5f, 0.25f, 1.0f, 0.0f};
    m.d3dMaterial.Power = 7.0f;
    applyMaterial(m);
    EXPECT_EQ(device.material().Diffuse.g, 0.25f);
    EXPECT_EQ(device.material().Power, 7.0f);
}

TEST_F(MaterialTest, TextureAlphaStageAndGeneratedCoordinates) {
    Material m;
    m.blendMode = 3;
    m.opacity = 0.5f;
    // Stage 0 passes 1 as its last argument and its alpha comes from the texture; stage 1 passes
    // 0.
    addStage(m, 0, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, D3DTOP_ADD, 1, 1, 1);
    addStage(m, 1, 0, D3DTOP_MODULATE, 1, 1, 0);
    applyMaterial(m);
    // Stage 0's texture alpha replaces the texture-factor alpha of blend mode 3.
    EXPECT_EQ(device.textureStageState(0, D3DTSS_ALPHAOP), D3DTOP_SELECTARG1);
    EXPECT_EQ(device.textureStageState(0, D3DTSS_ALPHAARG1), D3DTA_TEXTURE);
    EXPECT_EQ(device.textureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS), D3DTTFF_COUNT2);
    EXPECT_EQ(device.textureStageState(0, D3DTSS_TEXCOORDINDEX), D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
    EXPECT_EQ(device.textureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS), D3DTTFF_DISABLE);
    EXPECT_EQ(device.textureStageState(1, D3DTSS_COLORARG2), D3DTA_CURRENT);
    EXPECT_EQ(device.textureStageState(0, D3DTSS_COLOROP), D3DTOP_ADD);
    // Texture n of the store shows as trace resource n + 1 on this device.
    EXPECT_EQ(device.textureId(0), 1);
    EXPECT_EQ(device.textureId(1), 2);
    // The stage past the last one keeps its default and ends the cascade.
    EXPECT_EQ(device.textureStageState(2, D3DTSS_COLOROP), D3DTOP_DISABLE);
}

// A texture index outside the store leaves the stage without a texture but does not stop the
// wireframe fill.
TEST_F(MaterialTest, WireframeFlagAndTextureOutsideTheStore) {
    Material m = oneStageMaterial(0, 1.0f);
    m.flags = kWireframeFlag;
    m.stages[0].texture = 12;  // no such texture: the stage gets none
    applyMaterial(m);
    EXPECT_EQ(device.renderState(D3DRS_FILLMODE), D3DFILL_WIREFRAME);
    EXPECT_EQ(device.textureId(0), 0);
}

// Stages fill in call order up to three. The fourth call is dropped, so stage 2 holds the third
// call's texture, 2.
TEST(MaterialStages, AddStageFillsInOrderAndDropsAFourth) {
    Material m;
    for (int i = 0; i < 4; ++i) addStage(m, i, 0, 4, 1, 1, 0);
    EXPECT_EQ(m.stageCount, 3);
    EXPECT_EQ(m.stages[2].texture, 2);
}

TEST(MaterialStages, TextureFactorKeepsTheOpacityByte) {
    for (int b : {0, 1, 127, 128, 254, 255})
        EXPECT_EQ(textureFactorFor(b * kByteToUnit), static_cast<D3DCOLOR>(b) << 24) << b;
    EXPECT_EQ(textureFactorFor(2.0f), 0xFF000000u);
    EXPECT_EQ(textureFactorFor(-1.0f), 0u);
}

}  // namespace
}  // namespace zemb::test
