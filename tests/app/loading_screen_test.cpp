// The loading screen's calls and coordinates, and the fixed render states.
#include <gtest/gtest.h>

#include "app/shell/fixed_render_states.h"
#include "app/shell/loading_screen.h"
#include "platform/d3d/trace_device.h"
#include "shell_fakes.h"

namespace zemb {
namespace {

// Runs the painter over one state and returns the drawing calls it recorded, in order.
std::vector<std::string> paint(LoadingScreenState state) {
    test::RecordingPainter painter;
    paintLoadingScreen(painter, state);
    return painter.calls;
}

// Coordinates come from the mode. The rectangle runs from width/8, height/8 to width*4,
// height/2-40, with corners of width/4, height/4. The icon sits at width/4, height/4, and the text
// sits 80 right of and 5 below the icon. At 640x480 that gives 80, 60, 2560, 200, 160 and 120.
TEST(LoadingScreen, At640x480BeforeTheDeviceExists) {
    const std::vector<std::string> expected = {
        "FillRect(0, 0, 640, 480, 150, 150, 200)",
        "SelectObject(192, 192, 192)",
        "RoundRect(80, 60, 2560, 200, 160, 120)",
        "DrawIcon(160, 120)",
        "SetBkMode(1)",
        "TextOutA(240, 125, loading vorn & tuk)",
    };
    EXPECT_EQ(paint({640, 480, false, true}), expected);
}

TEST(LoadingScreen, GeometryDetailLineOnceTheDeviceExists) {
    auto low = paint({640, 480, true, true});
    ASSERT_EQ(low.size(), 7u);
    EXPECT_EQ(low.back(), "TextOutA(240, 145, WARNING: Running in low geometrydetail)");
    EXPECT_EQ(paint({640, 480, true, false}).back(), "TextOutA(240, 145, Running in high geometrydetail)");
}

// At 1366x768 each division truncates: 1366/8 = 170, 1366/4 = 341 and 768/2-40 = 344. The text
// sits at 341+80 = 421 and 192+5 = 197.
TEST(LoadingScreen, UsesIntegerDivisionsOfTheChosenMode) {
    const auto calls = paint({1366, 768, false, false});
    EXPECT_EQ(calls[2], "RoundRect(170, 96, 5464, 344, 341, 192)");
    EXPECT_EQ(calls[3], "DrawIcon(341, 192)");
    EXPECT_EQ(calls[5], "TextOutA(421, 197, loading vorn & tuk)");
}

// _22 is 2 x width / height, so 800x600 gives 2.667, and only five entries of the matrix are
// non-zero.
TEST(FixedRenderStates, ProjectionFollowsTheChosenModeNotTheBackBuffer) {
    const D3DMATRIX m = demoProjection(800, 600);
    EXPECT_FLOAT_EQ(m._11, 2.0f);
    EXPECT_NEAR(m._22, 2.667f, 0.001f);
    EXPECT_FLOAT_EQ(m._33, 1.0f);
    EXPECT_FLOAT_EQ(m._34, 1.0f);
    EXPECT_FLOAT_EQ(m._43, -1.0f);
    int nonZero = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) nonZero += m.m[r][c] != 0.0f;
    EXPECT_EQ(nonZero, 5);
}

TEST(FixedRenderStates, StatesForEveryBlendStage) {
    TraceDevice device;
    D3DCAPS8 caps{};
    // Two stages make the per-stage loop cover stages 0 and 1; stage 0 modulates and stage 1 is
    // disabled.
    caps.MaxTextureBlendStages = 2;
    setFixedRenderStates(device, caps, 640, 480);
    EXPECT_EQ(device.renderState(D3DRS_ZENABLE), 1u);
    EXPECT_EQ(device.renderState(D3DRS_ZWRITEENABLE), 1u);
    EXPECT_EQ(device.renderState(D3DRS_ZFUNC), static_cast<DWORD>(D3DCMP_LESS));
    EXPECT_EQ(device.renderState(D3DRS_LIGHTING), 1u);
    EXPECT_EQ(device.renderState(D3DRS_AMBIENT), 0u);
    for (DWORD s = 0; s < 2; ++s) {
        EXPECT_EQ(device.textureStageState(s, D3DTSS_ADDRESSW), static_cast<DWORD>(D3DTADDRESS_WRAP));
        EXPECT_EQ(device.textureStageState(s, D3DTSS_MIPFILTER), static_cast<DWORD>(D3DTEXF_LINEAR));
        EXPECT_EQ(device.textureStageState(s, D3DTSS_TEXCOORDINDEX), s);
    }
    EXPECT_EQ(device.textureStageState(0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_MODULATE));
    EXPECT_EQ(device.textureStageState(1, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_DISABLE));
    EXPECT_EQ(device.textureStageState(1, D3DTSS_COLORARG2), D3DTA_CURRENT);
    EXPECT_EQ(device.textureStageState(0, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_DISABLE));
    // Eight states for each of the two stages plus three groups of three make 25 calls in all.
    EXPECT_TRUE(device.callsNamed("SetTextureStageState").size() == 2 * 8 + 3 + 3 + 3);
    ASSERT_EQ(device.callsNamed("SetMaterial").size(), 1u);
    EXPECT_EQ(device.callsNamed("SetMaterial")[0].args.back(), 10.0);
    ASSERT_NE(device.transform(D3DTS_PROJECTION), nullptr);
    // With 640x480 passed in, _22 is 2 x 640 / 480.
    EXPECT_FLOAT_EQ(device.transform(D3DTS_PROJECTION)->_22, 2.0f * 640.0f / 480.0f);
}

}  // namespace
}  // namespace zemb
