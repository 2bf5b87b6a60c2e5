// A perspective scene against a checked-in golden image: a subdivided,
// lit, two-stage textured cube (checker modulated by the light, plus a
// reflection-mapped glow), seen through a left-handed perspective projection.
// ZEMB_UPDATE_GOLDEN=1 rewrites the golden image instead of comparing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "gl_fixture.h"
#include "platform/image/png_reader.h"
#include "platform/image/png_writer.h"

namespace zemb::test {
namespace {

// The golden PNG is in the source tree, so running with ZEMB_UPDATE_GOLDEN=1 overwrites the
// checked-in file itself.
const std::string kGolden = std::string(ZEMB_SOURCE_DIR) + "/tests/gl/golden/lit_cube.png";

// D3DX-style left-handed perspective: vertical field of view, aspect w / h.
D3DMATRIX perspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
    // Worked: fovY 0.8 gives yScale = 1 / tan(0.4) ≈ 2.365, and aspect 4/3 gives xScale ≈ 2.365 ×
    // 0.75 ≈ 1.774.
    const float yScale = 1.0f / std::tan(fovY / 2), xScale = yScale / aspect;
    D3DMATRIX m{};
    m._11 = xScale, m._22 = yScale;
    // With m._34 = 1, w becomes the view-space z, so depth z·_33 + _43 divided by z maps near to 0
    // and far to 1. With near 1 and far 100, _33 = _43 magnitude = 100/99: at z = 1 depth is 0,
    // and at z = 100 it is (101.01 − 1.01) / 100 = 1.
    m._33 = zFar / (zFar - zNear), m._34 = 1;
    m._43 = -zNear * zFar / (zFar - zNear);
    return m;
}

D3DMATRIX rotationYX(float y, float x) {
    const float cy = std::cos(y), sy = std::sin(y), cx = std::cos(x), sx = std::sin(x);
    // Ry x Rx, row vectors.
    D3DMATRIX m{};
    // m{} leaves the translation row and the _14, _24, _34 column at zero, so this is a pure
    // rotation. Angles are in radians.
    m._11 = cy, m._12 = 0, m._13 = -sy;
    m._21 = sy * sx, m._22 = cx, m._23 = cy * sx;
    m._31 = sy * cx, m._32 = -sx, m._33 = cy * cx;
    m._44 = 1;
    return m;
}

// Six faces of an n x n grid each, outward normals, clockwise front faces as
// seen from outside (u x v is the normal); 16-bit indices.
void subdividedCube(int n, std::vector<Vertex>& vertices, std::vector<WORD>& indices) {
    // Each grid point is normal + s·u + t·v with s and t in [−1, 1], so the face centre sits at
    // the normal and the cube spans −1 to 1 on every axis.
    struct Face {
        float normal[3], u[3], v[3];
    };
    const Face faces[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const Face& f : faces) {
        // base is the index of this face's first vertex. WORD limits the mesh to 6·(n+1)² ≤ 65536
        // vertices, so n ≤ 103; n = 6 gives 294 vertices.
        const WORD base = WORD(vertices.size());
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                // Worked for n = 6: i = 0 gives s = −1, i = 3 gives 0, and i = 6 gives 1.
                const float s = 2.0f * i / n - 1.0f, t = 2.0f * j / n - 1.0f;
                Vertex v{};
                v.x = f.normal[0] + s * f.u[0] + t * f.v[0];
                v.y = f.normal[1] + s * f.u[1] + t * f.v[1];
                v.z = f.normal[2] + s * f.u[2] + t * f.v[2];
                v.nx = f.normal[0], v.ny = f.normal[1], v.nz = f.normal[2];
                // Texture coordinates run from 0 to 1 across each face, so every face shows the
                // whole texture.
                v.u = float(i) / n, v.v = float(j) / n;
                vertices.push_back(v);
            }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                // a is grid point (i, j), b is its neighbour along u, c is the point one row
                // further along v, and d is the point diagonal to a. Each cell becomes triangles
                // a-b-d and a-d-c.
                const WORD a = WORD(base + j * (n + 1) + i), b = WORD(a + 1), c = WORD(a + n + 1), d = WORD(c + 1);
                indices.insert(indices.end(), {a, b, d, a, d, c});
            }
    }
}

class GoldenCube : public GlFixture {
protected:
    // Sets every state the frame depends on between beginFrame and endFrame: transforms, lights,
    // material and two texture stages. It then issues one indexed draw of the subdivided cube.
    void drawCube() {
        beginFrame(D3DCOLOR_ARGB(255, 40, 44, 60));
        const D3DMATRIX projection = perspectiveFovLH(0.8f, 4.0f / 3.0f, 1.0f, 100.0f);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        D3DMATRIX view{};
        view._11 = view._22 = view._33 = view._44 = 1;
        view._43 = 4.0f;  // the camera 4 units in front of the cube, looking along +z
        device->SetTransform(D3DTS_VIEW, &view);
        const D3DMATRIX world = rotationYX(0.6f, 0.45f);
        device->SetTransform(D3DTS_WORLD, &world);

        device->SetRenderState(D3DRS_LIGHTING, 1);
        device->SetRenderState(D3DRS_AMBIENT, D3DCOLOR_ARGB(255, 40, 40, 40));
        device->SetRenderState(D3DRS_SPECULARENABLE, 1);
        D3DMATERIAL8 material{};
        material.Diffuse = {1.0f, 0.9f, 0.8f, 1};
        material.Ambient = {1, 1, 1, 1};
        material.Specular = {0.6f, 0.6f, 0.6f, 1};
        material.Power = 12;
        device->SetMaterial(&material);
        D3DLIGHT8 key{};
        key.Type = D3DLIGHT_DIRECTIONAL;
        key.Diffuse = {1, 1, 1, 1};
        key.Specular = {1, 1, 1, 1};
        key.Direction = {0.5f, -0.6f, 1.0f};
        device->SetLight(0, &key);
        device->LightEnable(0, 1);
        D3DLIGHT8 fill{};
        fill.Type = D3DLIGHT_POINT;
        fill.Diffuse = {0.2f, 0.3f, 0.9f, 1};
        fill.Position = {-3, 2, -2};
        fill.Range = 20;
        // D3D attenuation is 1 / (a0 + a1·d + a2·d²). The light sits about √17 ≈ 4.12 from the
        // cube's centre, which gives 1 / (0.5 + 0.412) ≈ 1.10.
        fill.Attenuation0 = 0.5f;
        fill.Attenuation1 = 0.1f;
        device->SetLight(1, &fill);
        device->LightEnable(1, 1);

        device->SetTexture(0, texture(64, 64, [](UINT x, UINT y) {
            // Cells are 8 texels wide and alternate, so the 64 x 64 texture is an 8 x 8 checker.
            return ((x / 8) + (y / 8)) % 2 ? D3DCOLOR_ARGB(255, 230, 200, 90) : D3DCOLOR_ARGB(255, 120, 40, 40);
        }));
        // Linear min, mag and mip filtering is set on both stages, so the glow texture in stage 1
        // is filtered like the checker.
        for (DWORD stage : {0u, 1u}) {
            device->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
            device->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
            device->SetTextureStageState(stage, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
        }
        device->SetTexture(1, texture(32, 32, [](UINT x, UINT y) {
            const int dx = int(x) - 16, dy = int(y) - 16;
            // glow is 60 at the centre and falls by r²/4. It reaches 0 from r² = 240, about 15.5
            // texels out, so the corners (r² = 512) are black.
            const int glow = std::max(0, 60 - (dx * dx + dy * dy) / 4);
            return D3DCOLOR_ARGB(255, glow, glow, glow / 2);
        }));
        // Stage 1 adds its texel to the stage-0 result. Its coordinates come from the camera-space
        // reflection vector, not from the vertices, and D3DTTFF_COUNT2 keeps two of its
        // components.
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
        device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
        device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
        device->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);

        std::vector<Vertex> vertices;
        std::vector<WORD> indices;
        subdividedCube(6, vertices, indices);
        IDirect3DVertexBuffer8* vb = nullptr;
        IDirect3DIndexBuffer8* ib = nullptr;
        // 32 bytes is the stride of the eight-float Vertex (position, normal, uv). The same number
        // is used for the memcpy and for SetStreamSource, so all three must agree.
        ASSERT_EQ(device->CreateVertexBuffer(UINT(vertices.size() * 32), D3DUSAGE_DYNAMIC, kMeshFvf, D3DPOOL_DEFAULT,
                                             &vb),
                  D3D_OK);
        ASSERT_EQ(device->CreateIndexBuffer(UINT(indices.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                            D3DPOOL_MANAGED, &ib),
                  D3D_OK);
        BYTE* data = nullptr;
        vb->Lock(0, 0, &data, 0);
        std::memcpy(data, vertices.data(), vertices.size() * 32);
        vb->Unlock();
        ib->Lock(0, 0, &data, 0);
        std::memcpy(data, indices.data(), indices.size() * 2);
        ib->Unlock();
        device->SetStreamSource(0, vb, 32);
        device->SetVertexShader(kMeshFvf);
        device->SetIndices(ib, 0);
        // Worked: 6 faces × 36 cells × 2 triangles give 432 triangles from 2592 indices, over
        // vertices 0 to 293.
        EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, UINT(vertices.size()), 0,
                                               UINT(indices.size() / 3)),
                  D3D_OK);
        endFrame();
        vb->Release();
        ib->Release();
    }
};

// The frame at half size (2 x 2 means), which keeps the golden file small.
std::vector<std::uint8_t> halfSize(const FrameImage& frame) {
    // Each output channel is the rounded mean of a 2 x 2 block, (sum + 2) / 4. For example, 10 +
    // 11 + 11 + 11 = 43 gives 45 / 4 = 11. With an odd size, the last column or row is dropped.
    const int w = frame.width / 2, h = frame.height / 2;
    std::vector<std::uint8_t> out(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                const int sum = frame.pixel(2 * x, 2 * y)[c] + frame.pixel(2 * x + 1, 2 * y)[c] +
                                frame.pixel(2 * x, 2 * y + 1)[c] + frame.pixel(2 * x + 1, 2 * y + 1)[c];
                out[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)] = std::uint8_t((sum + 2) / 4);
            }
    return out;
}

TEST_F(GoldenCube, MatchesTheGoldenImage) {
    drawCube();
    ASSERT_EQ(frame.width, 640);
    const std::vector<std::uint8_t> actual = halfSize(frame);
    if (const char* update = std::getenv("ZEMB_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        ASSERT_TRUE(writePng(kGolden, 320, 240, actual.data()));
        // After a rewrite the comparison is skipped, since it would only compare the image with
        // itself.
        GTEST_SKIP() << "golden image rewritten: " << kGolden;
    }
    int width = 0, height = 0;
    std::vector<std::uint8_t> golden;
    std::string error;
    ASSERT_TRUE(readPng(kGolden, &width, &height, &golden, &error)) << error;
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 240);
    // Small differences in rounding between rasteriser versions are fine; a
    // changed convention moves many pixels by much more.
    int off = 0, worst = 0;
    // The break leaves the channel loop at the first of R, G or B that is off by more than 12, so
    // each pixel counts at most once and alpha is never compared. worst therefore only covers the
    // channels examined.
    for (size_t i = 0; i < golden.size(); i += 4)
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(int(golden[i + c]) - int(actual[i + c]));
            worst = std::max(worst, d);
            if (d > 12) {
                ++off;
                break;
            }
        }
    // The actual image goes to the build directory only when the test is about to fail, so it can
    // be inspected next to the golden file.
    if (off > 60) writePng(std::string(ZEMB_BINARY_DIR) + "/lit_cube_actual.png", 320, 240, actual.data());
    EXPECT_LE(off, 60) << "pixels off by more than 12 (worst " << worst << "); see lit_cube_actual.png";
}

TEST_F(GoldenCube, ShowsThreeLitFacesAroundTheCentre) {
    drawCube();
    // (320, 240) is the centre of the 640 x 480 frame, where the cube has to be.
    const std::uint8_t* centre = frame.pixel(320, 240);
    EXPECT_GT(centre[0] + centre[1] + centre[2], 120) << describe(centre);  // the cube, not the background
    // Tolerance 0: the corner must be exactly the clear colour passed to beginFrame, so nothing
    // drawn may reach it.
    EXPECT_TRUE(near(frame.pixel(5, 5), {40, 44, 60}, 0));                  // the background around it
}

}  // namespace
}  // namespace zemb::test
