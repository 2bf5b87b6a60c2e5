// D3D8's per-vertex lighting: light kinds, attenuation and range, spot cones,
// material colours, global ambient, specular only when enabled. The full-screen
// quad's corners (+-1, +-1, 0.5) all see the lights below alike, so the frame
// is one flat colour that the formulas give directly.
#include <gtest/gtest.h>

#include <cmath>

#include "gl_fixture.h"

namespace zemb::test {
namespace {

D3DLIGHT8 light(D3DLIGHTTYPE type) {
    D3DLIGHT8 l{};
    l.Type = type;
    l.Diffuse = {1, 1, 1, 1};
    l.Specular = {1, 1, 1, 1};
    l.Direction = {0, 0, 1};
    l.Position = {0, 0, -1.5f};
    return l;
}

// The corner (1, 1, 0.5) seen from a light at (0, 0, -1.5): distance sqrt(6),
// N.L = 2 / sqrt(6) with the quad's normal (0, 0, -1).
const double kDistance = std::sqrt(6.0);
const double kNDotL = 2.0 / std::sqrt(6.0);

int level(double value) { return int(std::lround(std::min(1.0, std::max(0.0, value)) * 255.0)); }

struct Case {
    const char* name;
    D3DLIGHT8 light;
    bool enabled;
    DWORD ambient;       // D3DRS_AMBIENT
    bool specular;       // D3DRS_SPECULARENABLE
    D3DMATERIAL8 material;
    int expected;        // grey level of the frame
};

D3DMATERIAL8 material(float diffuse, float ambient = 0, float specular = 0, float emissive = 0, float power = 10) {
    D3DMATERIAL8 m{};
    m.Diffuse = {diffuse, diffuse, diffuse, 1};
    m.Ambient = {ambient, ambient, ambient, 1};
    m.Specular = {specular, specular, specular, 1};
    m.Emissive = {emissive, emissive, emissive, 1};
    m.Power = power;
    return m;
}

std::vector<Case> cases() {
    std::vector<Case> out;
    out.push_back({"directional", light(D3DLIGHT_DIRECTIONAL), true, 0, false, material(0.5f), level(0.5)});
    out.push_back({"disabled light", light(D3DLIGHT_DIRECTIONAL), false, 0, false, material(0.5f), 0});
    D3DLIGHT8 point = light(D3DLIGHT_POINT);
    point.Range = 100;
    point.Attenuation1 = 1;
    out.push_back({"point, 1/d", point, true, 0, false, material(1), level(kNDotL / kDistance)});
    D3DLIGHT8 constant = point;
    constant.Attenuation0 = 2, constant.Attenuation1 = 0;
    out.push_back({"point, constant 1/2", constant, true, 0, false, material(1), level(kNDotL / 2)});
    D3DLIGHT8 outOfRange = point;
    outOfRange.Range = 2;  // the corners lie 2.45 away
    out.push_back({"point out of range", outOfRange, true, 0, false, material(1), 0});
    D3DLIGHT8 rangeZero = point;
    rangeZero.Range = 0;
    rangeZero.Attenuation1 = INFINITY;  // what 1 / (Range x 0.1) makes of a range of 0
    out.push_back({"range 0: no fall-off", rangeZero, true, 0, false, material(1), level(kNDotL)});
    D3DLIGHT8 noTerms = point;
    noTerms.Attenuation1 = 0;  // all three terms 0: no division by zero
    out.push_back({"attenuation terms all 0", noTerms, true, 0, false, material(1), level(kNDotL)});
    D3DLIGHT8 spot = light(D3DLIGHT_SPOT);
    spot.Range = 100, spot.Attenuation0 = 1, spot.Falloff = 1, spot.Theta = 0.5f, spot.Phi = 2.0f;
    const double rho = kNDotL, inner = std::cos(0.25), outer = std::cos(1.0);
    out.push_back({"spot, between the cones", spot, true, 0, false, material(1),
                   level(kNDotL * (rho - outer) / (inner - outer))});
    D3DLIGHT8 narrow = spot;
    narrow.Phi = 1.0f;  // the corners lie 35 degrees off the axis, outside phi / 2
    out.push_back({"spot, outside phi", narrow, true, 0, false, material(1), 0});
    D3DLIGHT8 wide = spot;
    wide.Theta = 1.5f, wide.Phi = 2.0f;  // inside theta / 2
    out.push_back({"spot, inside theta", wide, true, 0, false, material(1), level(kNDotL)});
    D3DLIGHT8 unknown = light(D3DLIGHT_DIRECTIONAL);
    unknown.Type = D3DLIGHTTYPE(0);
    out.push_back({"unknown type lights nothing", unknown, true, 0, false, material(1), 0});

    out.push_back({"global ambient x material ambient", light(D3DLIGHT_DIRECTIONAL), false, 0xFF404040u, false,
                   material(0, 1), level(64.0 / 255.0)});
    D3DLIGHT8 ambientLight = light(D3DLIGHT_DIRECTIONAL);
    ambientLight.Diffuse = {0, 0, 0, 0}, ambientLight.Ambient = {0.25f, 0.25f, 0.25f, 1};
    out.push_back({"light ambient", ambientLight, true, 0, false, material(0, 0.8f), level(0.2)});
    out.push_back({"emissive", light(D3DLIGHT_DIRECTIONAL), false, 0, false, material(0, 0, 0, 0.2f), level(0.2)});
    // Local viewer: H = normalize(normalize(eye - P) + L); at the corners N.H = 2 / sqrt(6) too.
    const double highlight = std::pow(kNDotL, 10.0);
    out.push_back({"specular enabled", light(D3DLIGHT_DIRECTIONAL), true, 0, true, material(0.5f, 0, 1),
                   level(0.5 + highlight)});
    out.push_back({"specular off by default", light(D3DLIGHT_DIRECTIONAL), true, 0, false, material(0.5f, 0, 1),
                   level(0.5)});
    return out;
}

class Lighting : public GlFixture {};

TEST_F(Lighting, FlatQuadMatchesTheD3dFormulas) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        beginFrame();
        device->SetRenderState(D3DRS_LIGHTING, 1);
        device->SetRenderState(D3DRS_AMBIENT, c.ambient);
        device->SetRenderState(D3DRS_SPECULARENABLE, c.specular);
        device->SetMaterial(&c.material);
        device->SetLight(0, &c.light);
        device->LightEnable(0, c.enabled);
        device->SetTexture(0, nullptr);  // MODULATE with no texture: the lit colour itself
        drawFullScreen();
        endFrame();
        for (auto [x, y] : {std::pair{320, 240}, {10, 10}, {630, 470}})
            EXPECT_TRUE(near(frame.pixel(x, y), {c.expected, c.expected, c.expected}, 2))
                << "expected " << c.expected << " at " << x << "," << y << ", got " << describe(frame.pixel(x, y));
    }
}

TEST_F(Lighting, LightsLiveInWorldSpaceAndFollowTheView) {
    // A view turned half way round about y: the light along +z now comes from
    // behind the camera's back, so the quad facing the camera is dark.
    beginFrame();
    D3DMATRIX view{};
    view._11 = -1, view._22 = 1, view._33 = -1, view._44 = 1;
    device->SetTransform(D3DTS_VIEW, &view);
    D3DMATRIX world = view;  // and the quad turned along, so it still faces the camera
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetRenderState(D3DRS_LIGHTING, 1);
    const D3DMATERIAL8 m = material(1);
    device->SetMaterial(&m);
    const D3DLIGHT8 l = light(D3DLIGHT_DIRECTIONAL);
    device->SetLight(0, &l);
    device->LightEnable(0, 1);
    drawFullScreen();
    endFrame();
    EXPECT_TRUE(near(frame.pixel(320, 240), {0, 0, 0}, 2)) << describe(frame.pixel(320, 240));
}

TEST_F(Lighting, EnablingANeverSetLightGivesD3dsDefaultLight) {
    beginFrame();
    device->SetRenderState(D3DRS_LIGHTING, 1);
    const D3DMATERIAL8 m = material(1);
    device->SetMaterial(&m);
    device->LightEnable(5, 1);  // white, directional along +z
    drawFullScreen();
    device->LightEnable(5, 0);
    endFrame();
    EXPECT_TRUE(near(frame.pixel(320, 240), {255, 255, 255}, 2)) << describe(frame.pixel(320, 240));
}

TEST_F(Lighting, UnlitGeometryIsWhite) {
    beginFrame();
    device->SetTexture(0, solid(0xFF336699u));
    drawFullScreen();
    endFrame();
    EXPECT_TRUE(near(frame.pixel(320, 240), {0x33, 0x66, 0x99}, 1));
}

}  // namespace
}  // namespace zemb::test
