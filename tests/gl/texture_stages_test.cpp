// Texture stages: operations and arguments, the stage cascade, generated
// texture coordinates, address modes, formats.
#include <gtest/gtest.h>

#include "gl_fixture.h"

namespace zemb::test {
namespace {

// Tests read the presented result through frame.pixel after endFrame, and near accepts each
// channel within the tolerance it is given.
class TextureStages : public GlFixture {};

struct OpCase {
    const char* name;
    DWORD op, arg1, arg2;
    Rgb expected;
};

// Stage 0 with texture (200, 100, 50, alpha 128) and texture factor (20, 40, 60, alpha 64);
// unlit, so the diffuse colour is white.
const OpCase kOps[] = {
    {"SELECTARG1 texture", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, {200, 100, 50}},
    {"SELECTARG2 factor", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_TFACTOR, {20, 40, 60}},
    {"MODULATE", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_TFACTOR, {16, 16, 12}},
    {"MODULATE2X", D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_TFACTOR, {31, 31, 24}},
    {"ADD saturates", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_TFACTOR, {220, 140, 110}},
    {"ADD diffuse saturates", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, {255, 255, 255}},
    {"SUBTRACT", D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_TFACTOR, {180, 60, 0}},
    {"ADDSIGNED", D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_TFACTOR, {92, 12, 0}},
    {"complement", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE, {55, 155, 205}},
    {"alpha replicate", D3DTOP_SELECTARG1, D3DTA_TFACTOR | D3DTA_ALPHAREPLICATE, D3DTA_DIFFUSE, {64, 64, 64}},
    {"BLENDTEXTUREALPHA", D3DTOP_BLENDTEXTUREALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR, {110, 70, 55}},
    {"BLENDFACTORALPHA", D3DTOP_BLENDFACTORALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR, {65, 55, 57}},
};

// Worked numbers, with texture alpha 128/255 and factor alpha 64/255. MODULATE gives 200 x 20 /
// 255 = 15.7. ADDSIGNED gives 200 + 20 - 128 = 92, while 50 + 60 - 128 clamps to 0.
// BLENDTEXTUREALPHA gives 200 x 0.502 + 20 x 0.498 = 110.4. BLENDFACTORALPHA gives 200 x 0.251 +
// 20 x 0.749 = 65.2.
TEST_F(TextureStages, ColourOperationsCombineTheirArguments) {
    // Created once and reused by every case; only stage 0's operation and arguments change between
    // cases.
    IDirect3DTexture8* t = solid(D3DCOLOR_ARGB(128, 200, 100, 50));
    for (const OpCase& c : kOps) {
        SCOPED_TRACE(c.name);
        beginFrame();
        device->SetTexture(0, t);
        device->SetRenderState(D3DRS_TEXTUREFACTOR, D3DCOLOR_ARGB(64, 20, 40, 60));
        device->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
        drawFullScreen();
        endFrame();
        // Tolerance 2 absorbs rounding, as with MODULATE2X, where 2 x 200 x 20 / 255 = 31.4 and 2
        // x 50 x 60 / 255 = 23.5.
        EXPECT_TRUE(near(frame.pixel(320, 240), c.expected, 2)) << describe(frame.pixel(320, 240));
    }
}

// Base (128, 128, 128) sits on stage 0 and detail (32, 64, 96) on stages 1 and 2. Adding twice
// gives 128 + 64 = 192 for red and 128 + 128 = 256 for green, which saturates to 255. Modulating
// gives 128 x 32 / 255 = 16.
TEST_F(TextureStages, StagesCascadeUntilTheFirstDisabledOne) {
    IDirect3DTexture8* base = solid(0xFF808080u);
    IDirect3DTexture8* detail = solid(0xFF204060u);
    struct Case {
        const char* name;
        DWORD stage1Op, stage2Op;
        Rgb expected;
    } cases[] = {
        {"stage 1 off", D3DTOP_DISABLE, D3DTOP_ADD, {128, 128, 128}},  // stage 2 is not reached
        {"stage 1 adds", D3DTOP_ADD, D3DTOP_DISABLE, {160, 192, 224}},
        {"stage 1 modulates", D3DTOP_MODULATE, D3DTOP_DISABLE, {16, 32, 48}},
        {"stage 2 adds again", D3DTOP_ADD, D3DTOP_ADD, {192, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        beginFrame();
        device->SetTexture(0, base);
        // Both upper stages sample the detail texture through coordinate set 0 and take the
        // previous stage's result as their second argument, so only the two COLOROP values differ
        // from case to case.
        for (DWORD stage : {1u, 2u}) {
            device->SetTexture(stage, detail);
            device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
            device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
            device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, 0);
        }
        // The first case turns stage 1 off while stage 2 is still set to ADD. The expected plain
        // base colour shows that the chain stops at the first disabled stage.
        device->SetTextureStageState(1, D3DTSS_COLOROP, c.stage1Op);
        device->SetTextureStageState(2, D3DTSS_COLOROP, c.stage2Op);
        drawFullScreen();
        // Both stages are switched off again so the next case starts from the same cascade.
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
        endFrame();
        EXPECT_TRUE(near(frame.pixel(320, 240), c.expected, 2)) << describe(frame.pixel(320, 240));
    }
}

// Over the background (0, 0, 200), factor alpha 64/255 gives red 255 x 0.251 = 64 and blue 200 x
// 0.749 = 150 at x 480, where only the full-screen quad is drawn.
TEST_F(TextureStages, AlphaFromTheTextureFactorDrivesBlending) {
    beginFrame(D3DCOLOR_ARGB(255, 0, 0, 200));
    device->SetTexture(0, solid(0xFFFF0000u));
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x40000000u);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
    drawFullScreen();
    // Alpha DISABLE while the colour runs: the diffuse alpha (1) passes through.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    // This quad covers the left half of the screen, so x 160 is drawn over with alpha 1 and shows
    // the texture's red unblended.
    drawQuad(-1, -1, 0, 1, 0.4f);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    endFrame();
    EXPECT_TRUE(near(frame.pixel(480, 240), {64, 0, 150}, 2)) << describe(frame.pixel(480, 240));
    EXPECT_TRUE(near(frame.pixel(160, 240), {255, 0, 0}, 2)) << describe(frame.pixel(160, 240));
}

// With no texture bound and arg2 set to the factor, the expected pixel is the factor itself, so
// the texture argument must count as white.
TEST_F(TextureStages, AStageWithoutATextureReadsOpaqueWhite) {
    beginFrame();
    device->SetTexture(0, nullptr);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, D3DCOLOR_ARGB(255, 10, 20, 30));
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    drawFullScreen();
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    endFrame();
    EXPECT_TRUE(near(frame.pixel(320, 240), {10, 20, 30}, 1));
}

TEST_F(TextureStages, GeneratedCoordinatesComeFromCameraSpace) {
    // Quadrant texture (red, green / blue, white), point sampled, wrapped. The
    // full-screen quad at z 0.5 with identity matrices; at screen point
    // (560, 420) the clip position is (0.75, -0.75) and the vertex uv (0.875, 0.875).
    struct Case {
        const char* name;
        DWORD index;
        DWORD flags;
        Rgb expected;
    } cases[] = {
        {"vertex coordinates", 0, D3DTTFF_DISABLE, {255, 255, 255}},                     // (0.875, 0.875)
        {"camera-space position", D3DTSS_TCI_CAMERASPACEPOSITION, D3DTTFF_COUNT2, {0, 255, 0}},  // (0.75, -0.75)
        {"camera-space normal", D3DTSS_TCI_CAMERASPACENORMAL, D3DTTFF_COUNT2, {255, 0, 0}},      // (0, 0)
        // R = reflect(normalize(P), N): (2/3 x, 2/3 y) across the quad, here (0.5, -0.5).
        {"reflection vector", D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, D3DTTFF_COUNT2, {0, 255, 0}},
        {"position without transform flags", D3DTSS_TCI_CAMERASPACEPOSITION, D3DTTFF_DISABLE, {0, 255, 0}},
    };
    // Camera-space position (0.75, -0.75) wraps to v 0.25 and lands in green. The normal gives (0,
    // 0), which is red. The vertex uv (0.875, 0.875) falls in white.
    IDirect3DTexture8* t = quadrants();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        beginFrame();
        device->SetTexture(0, t);
        // The last case expects the same green with D3DTTFF_DISABLE, so generated coordinates are
        // used even when no transform count is set.
        device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, c.index);
        device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, c.flags);
        drawFullScreen();
        // The coordinate index and transform flags are reset after the draw so each case starts
        // from vertex coordinates.
        device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        endFrame();
        EXPECT_TRUE(near(frame.pixel(560, 420), c.expected, 2)) << describe(frame.pixel(560, 420));
    }
}

TEST_F(TextureStages, TheTextureTransformAppliesWithCount2) {
    // A matrix that moves u by 0.5 (in the third row: 2-D coordinates are (u, v, 1, 0)).
    beginFrame();
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1;
    m._31 = 0.5f;
    device->SetTransform(D3DTS_TEXTURE0, &m);
    device->SetTexture(0, quadrants());
    // COUNT2 is what makes the matrix apply; it is turned off again right after the draw.
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    drawFullScreen();
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    endFrame();
    EXPECT_TRUE(near(frame.pixel(160, 120), {0, 255, 0}, 2)) << describe(frame.pixel(160, 120));  // u 0.25 -> 0.75
}

TEST_F(TextureStages, AddressModesDecideCoordinatesOutsideZeroToOne) {
    // uv from 0 to 2 across the screen: at x 400 u is 1.25, at x 560 u is 1.75; v stays in the top row.
    struct Case {
        const char* name;
        DWORD mode;
        Rgb at400, at560;
    } cases[] = {
        {"wrap", D3DTADDRESS_WRAP, {255, 0, 0}, {0, 255, 0}},
        {"clamp", D3DTADDRESS_CLAMP, {0, 255, 0}, {0, 255, 0}},
        {"mirror", D3DTADDRESS_MIRROR, {0, 255, 0}, {255, 0, 0}},
        {"border", D3DTADDRESS_BORDER, {0, 0, 255}, {0, 0, 255}},
    };
    // Wrap maps 1.25 to 0.25 (red) and 1.75 to 0.75 (green). Clamp holds both at the right edge
    // (green). Mirror reflects them to 0.75 and 0.25. Border returns the border colour for both.
    IDirect3DTexture8* t = quadrants();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        beginFrame();
        device->SetTexture(0, t);
        device->SetTextureStageState(0, D3DTSS_ADDRESSU, c.mode);
        // Set in every case but read only by the border case: 0xFF0000FF is opaque blue.
        device->SetTextureStageState(0, D3DTSS_BORDERCOLOR, 0xFF0000FFu);
        // Pixel row 60 gives v 0.25, inside 0 to 1, so only ADDRESSU decides the sampled colour.
        drawQuad(-1, -1, 1, 1, 0.5f, false, 0, 0, 2, 2);
        device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
        endFrame();
        EXPECT_TRUE(near(frame.pixel(400, 60), c.at400, 2)) << describe(frame.pixel(400, 60));
        EXPECT_TRUE(near(frame.pixel(560, 60), c.at560, 2)) << describe(frame.pixel(560, 60));
    }
}

// Each texture is drawn twice, once reading its colour and once its alpha replicated into RGB. A
// format's missing or one-bit alpha therefore shows up as white or black.
TEST_F(TextureStages, SixteenBitAndAlphaLessFormats) {
    struct Case {
        const char* name;
        D3DFORMAT format;
        std::uint32_t texel;
        Rgb expected;  // with alpha as the colour: the stage selects the texture's alpha
        Rgb colour;
    } cases[] = {
        {"A1R5G5B5 alpha bit 1", D3DFMT_A1R5G5B5, 1u << 15 | 31u << 10 | 15u << 5 | 1u, {255, 255, 255}, {255, 123, 8}},
        {"A1R5G5B5 alpha bit 0", D3DFMT_A1R5G5B5, 0u << 15 | 31u << 10, {0, 0, 0}, {255, 0, 0}},
        {"X8R8G8B8 reads alpha 1", D3DFMT_X8R8G8B8, 0x00336699u, {255, 255, 255}, {0x33, 0x66, 0x99}},
        {"R5G6B5", D3DFMT_R5G6B5, 31u << 11 | 63u << 5 | 0u, {255, 255, 255}, {255, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A 2 x 2 texture with one texel value in the case's format. The A1R5G5B5 colour (31, 15,
        // 1) widens to 255, 15 x 255 / 31 = 123.4 and 8.2. X8R8G8B8 stores alpha 0 yet must read
        // as 255.
        IDirect3DTexture8* t = texture(2, 2, [&](UINT, UINT) { return c.texel; }, c.format);
        for (bool alpha : {false, true}) {
            beginFrame();
            device->SetTexture(0, t);
            // ALPHAREPLICATE is added only on the second pass and cleared after the draw, leaving
            // COLORARG1 as the plain texture for the next case.
            device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | (alpha ? D3DTA_ALPHAREPLICATE : 0));
            drawFullScreen();
            device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
            endFrame();
            EXPECT_TRUE(near(frame.pixel(320, 240), alpha ? c.expected : c.colour, 2))
                << (alpha ? "alpha " : "colour ") << describe(frame.pixel(320, 240));
        }
    }
}

}  // namespace
}  // namespace zemb::test
