// The GL device on this machine's renderer, headless at 640 x 480:
//  - BM_LitTwoStageFrame: a frame of about 30,000 lit triangles in 40 indexed
//    draws, two texture stages (a modulated 256 x 256 texture plus an added
//    reflection-mapped one), each draw preceded by the state calls a material
//    makes; "fps" is frames per second including the gamma pass.
//  - BM_DrawCallCpu: the CPU cost of one draw call with its material's state
//    calls, on a one-triangle mesh so that rasterising costs nothing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/d3d/video.h"

namespace {

using namespace zemb;

// Eight 4-byte floats make 32 bytes, and that 32 is the stride and per-vertex size used in
// makeGrid and draw.
struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};

constexpr int kDraws = 40;
// A 25 x 15 grid has 26 x 16 = 416 vertices, far below the 65,536 that the 16-bit indices in
// makeGrid can address.
constexpr int kColumns = 25, kRows = 15;  // 750 triangles per draw, 30,000 per frame

// vertexCount and triangleCount feed DrawIndexedPrimitive directly; the two buffers are raw device
// interfaces filled once by makeGrid.
struct Mesh {
    IDirect3DVertexBuffer8* vertices = nullptr;
    IDirect3DIndexBuffer8* indices = nullptr;
    UINT vertexCount = 0, triangleCount = 0;
};

// A gently curved grid of columns x rows quads, one unit square, facing -z.
Mesh makeGrid(RenderDevice& device, int columns, int rows) {
    std::vector<Vertex> vertices;
    // The <= bounds give (columns + 1) x (rows + 1) vertices: one more than the quad count on each
    // axis.
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            const float s = float(i) / columns, t = float(j) / rows;
            // The bulge is 0 on every edge and 0.3 at the centre; at s = t = 0.5 it gives z =
            // -0.3, towards -z.
            const float bulge = 0.3f * std::sin(s * 3.14159f) * std::sin(t * 3.14159f);
            // Normals lean outward by 0.6 times the offset from the centre and are not normalised;
            // s and t double as texture coordinates.
            vertices.push_back({s - 0.5f, 0.5f - t, -bulge, (s - 0.5f) * 0.6f, (0.5f - t) * 0.6f, -1, s, t});
        }
    std::vector<WORD> indices;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            // The row stride is columns + 1, so for columns = 25 the first quad has a = 0, b = 1,
            // c = 26, d = 27, split along the a-d diagonal.
            const WORD a = WORD(j * (columns + 1) + i), b = WORD(a + 1), c = WORD(a + columns + 1), d = WORD(c + 1);
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    Mesh mesh;
    mesh.vertexCount = UINT(vertices.size());
    // Six indices per quad give 2 x columns x rows triangles, 750 for the full grid.
    mesh.triangleCount = UINT(indices.size() / 3);
    // Sizes are 32 bytes per vertex and 2 per WORD index; neither creation result is checked
    // before the buffers are locked.
    device.CreateVertexBuffer(UINT(vertices.size() * 32), D3DUSAGE_DYNAMIC, kMeshFvf, D3DPOOL_DEFAULT, &mesh.vertices);
    device.CreateIndexBuffer(UINT(indices.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                             &mesh.indices);
    BYTE* data = nullptr;
    // Offset 0 and size 0 lock the whole buffer.
    mesh.vertices->Lock(0, 0, &data, 0);
    std::memcpy(data, vertices.data(), vertices.size() * 32);
    mesh.vertices->Unlock();
    mesh.indices->Lock(0, 0, &data, 0);
    std::memcpy(data, indices.data(), indices.size() * 2);
    mesh.indices->Unlock();
    return mesh;
}

IDirect3DTexture8* makeTexture(RenderDevice& device, int seed) {
    IDirect3DTexture8* texture = nullptr;
    // One mip level at 256 x 256, 4 bytes per texel, managed pool.
    device.CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    for (int y = 0; y < 256; ++y) {
        // Rows are addressed by locked.Pitch bytes, not 256 x 4, because the pitch may be wider
        // than the row.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
        // Each channel is its own wrapping pattern offset by seed, so base (seed 1) and glow (seed
        // 2) differ; at x = y = 0, seed 1 gives red 1, green 7, blue 1.
        for (int x = 0; x < 256; ++x)
            row[x] = D3DCOLOR_ARGB(255, (x * 3 + seed) & 255, (y * 5 + seed * 7) & 255, ((x ^ y) + seed) & 255);
    }
    texture->UnlockRect(0);
    return texture;
}

// What the scene set-up and a material's application do, in the engine's order.
struct Scene {
    std::unique_ptr<RenderDevice> device;
    std::vector<Mesh> meshes;
    IDirect3DTexture8* base = nullptr;
    IDirect3DTexture8* glow = nullptr;

    bool create(benchmark::State& state, int columns, int rows) {
        std::string error;
        device = createOffscreenDevice({}, &error);
        // On failure the benchmark is skipped and false returned, so callers must not touch
        // device.
        if (!device) {
            state.SkipWithError(("no GL device: " + error).c_str());
            return false;
        }
        for (int i = 0; i < kDraws; ++i) meshes.push_back(makeGrid(*device, columns, rows));
        base = makeTexture(*device, 1);
        glow = makeTexture(*device, 2);
        D3DMATRIX projection{};
        // With row vectors, z' = z - 1 and w = z, so depth is 1 - 1/z: 0 at z = 1 and 0.8 at z =
        // 5; x and y scale 2 : 8/3, the 3 : 4 of 640 x 480.
        projection._11 = 2, projection._22 = 2 * 4.0f / 3.0f, projection._33 = 1, projection._34 = 1,
        projection._43 = -1;
        device->SetTransform(D3DTS_PROJECTION, &projection);
        D3DMATRIX view{};
        view._11 = view._22 = view._33 = view._44 = 1;
        // The view moves everything 5 units along +z, putting the grids near depth 0.8.
        view._43 = 5;
        device->SetTransform(D3DTS_VIEW, &view);
        // LESS passes against the 1.0 that frame's Clear writes.
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
        // Filters for stages 0 and 1 are set once here because applyMaterial never changes them.
        for (DWORD s = 0; s < 2; ++s) {
            device->SetTextureStageState(s, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
            device->SetTextureStageState(s, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
            device->SetTextureStageState(s, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
        }
        D3DLIGHT8 head{};
        head.Type = D3DLIGHT_DIRECTIONAL;
        head.Diffuse = head.Specular = head.Ambient = {1, 1, 1, 1};
        // The direction points along +z, against the grids' -z normals, and is not normalised.
        head.Direction = {0.2f, -0.3f, 1};
        device->SetLight(0, &head);
        device->LightEnable(0, 1);
        return true;
    }

    // Every stage is reset to disabled and untextured before stages 0 and 1 are re-enabled, so the
    // device gets the full, partly redundant call sequence of a material each draw.
    void applyMaterial(int i) {
        D3DMATERIAL8 material{};
        // Green falls from 0.7 for draw 0 to 0.31 for draw 39, so every draw gets a different
        // material.
        material.Diffuse = {0.8f, 0.7f - 0.01f * i, 0.6f, 1};
        material.Ambient = {0.2f, 0.2f, 0.2f, 1};
        material.Power = 10;
        device->SetMaterial(&material);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        // Stage 1 is disabled here and switched to ADD later, so this loop must stay before that
        // call; stage 2 stays disabled.
        for (DWORD s = 1; s < 3; ++s) {
            device->SetTextureStageState(s, D3DTSS_COLOROP, D3DTOP_DISABLE);
            device->SetTextureStageState(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
            device->SetTextureStageState(s, D3DTSS_COLORARG2, D3DTA_CURRENT);
        }
        for (DWORD s = 0; s < 3; ++s) {
            device->SetTextureStageState(s, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
            device->SetTexture(s, nullptr);
        }
        // Blending is off, yet the blend factors are still set.
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        device->SetTexture(0, base);
        device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        device->SetTexture(1, glow);
        // Stage 1 takes camera-space reflection vectors as coordinates, and COUNT2 uses two of
        // them.
        device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
        device->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
        device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    }

    // One mesh: world transform, material, buffers, draw.
    void draw(int i) {
        D3DMATRIX world{};
        const float angle = 0.3f + 0.05f * i;
        // A rotation about y by 0.3 + 0.05 i radians.
        world._11 = std::cos(angle), world._13 = -std::sin(angle), world._22 = 1;
        world._31 = std::sin(angle), world._33 = std::cos(angle), world._44 = 1;
        // The 40 draws form 8 columns x 5 rows: i = 13 sits at x = 1.5, y = 1.
        world._41 = -3.5f + float(i % 8), world._42 = 2.0f - float(i / 8), world._43 = 0;
        device->SetTransform(D3DTS_WORLD, &world);
        applyMaterial(i);
        const Mesh& mesh = meshes[size_t(i)];
        device->SetStreamSource(0, mesh.vertices, 32);
        device->SetVertexShader(kMeshFvf);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        device->SetIndices(mesh.indices, 0);
        // Each draw covers the whole mesh from index 0.
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, mesh.vertexCount, 0, mesh.triangleCount);
    }

    void frame() {
        // Colour 0 and depth 1.0.
        device->Clear(0, nullptr, 7, 0, 1.0f, 0);
        device->BeginScene();
        for (int i = 0; i < kDraws; ++i) draw(i);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
};

// finish inside the loop puts GL's execution in each timed frame, and UseRealTime makes the rate
// wall-clock based.
void BM_LitTwoStageFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.create(state, kColumns, kRows)) return;
    scene.frame();  // warm-up: programs, uploads
    scene.device->finish();
    for (auto _ : state) {
        scene.frame();
        scene.device->finish();
    }
    // kIsRate divides iterations by elapsed time, giving frames per second.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // Computed from the constants (40 x 25 x 15 x 2 = 30,000), not from the meshes.
    state.counters["triangles"] = double(kDraws * kColumns * kRows * 2);
    state.counters["draws"] = kDraws;
}
BENCHMARK(BM_LitTwoStageFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawCallCpu(benchmark::State& state) {
    Scene scene;
    // A 1 x 1 grid: 4 vertices and 2 triangles per draw.
    if (!scene.create(state, 1, 1)) return;
    scene.frame();
    scene.device->finish();
    int drawn = 0;
    // A single scene stays open across iterations; each iteration is one draw with its full state
    // sequence.
    scene.device->BeginScene();
    for (auto _ : state) {
        scene.draw(drawn % kDraws);
        if (++drawn % 4000 == 0) {  // keep GL's queue short
            state.PauseTiming();
            scene.device->EndScene();
            scene.device->Present(nullptr, nullptr, nullptr, nullptr);
            scene.device->finish();
            scene.device->BeginScene();
            state.ResumeTiming();
        }
    }
    // Closes the scene left open by the loop or by the last flush.
    scene.device->EndScene();
    state.counters["draws/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// Without UseRealTime this reports CPU time.
BENCHMARK(BM_DrawCallCpu)->Unit(benchmark::kMicrosecond);

}  // namespace
