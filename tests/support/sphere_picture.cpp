/*
 * Draws an unlit white sphere through the render device and measures what it lit in a read-back
 * RGBA picture. sphereTriangles tessellates a 96 x 48 longitude/latitude grid into two triangles
 * per cell. drawWhiteSphere sets the transforms and fixed-function state, uploads the triangles
 * into a dynamic vertex buffer and draws them. litBounds scans the red channel for the smallest
 * rectangle holding every bright pixel.
 */
#include "support/sphere_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/shell/fixed_render_states.h"

namespace zemb::test {

namespace {

// The vertices are copied byte for byte into a buffer drawn with kMeshFvf and a stride of
// sizeof(SphereVertex). u and v stay 0 because no texture is bound.
struct SphereVertex {
    float x, y, z, nx, ny, nz, u, v;
};

SphereVertex onSphere(float radius, int slice, int stack, int slices, int stacks, float offsetX) {
    const float pi = 3.14159265f;
    // theta goes once round the y axis across the slices. phi runs from 0 at the top pole (ny = 1)
    // to pi at the bottom (ny = -1). The unit normal scaled by radius gives the point, shifted
    // along x by offsetX.
    const float theta = 2.0f * pi * float(slice) / float(slices), phi = pi * float(stack) / float(stacks);
    const float nx = std::sin(phi) * std::cos(theta), ny = std::cos(phi), nz = std::sin(phi) * std::sin(theta);
    return {offsetX + radius * nx, radius * ny, radius * nz, nx, ny, nz, 0, 0};
}

std::vector<SphereVertex> sphereTriangles(float radius, float offsetX) {
    constexpr int kSlices = 96, kStacks = 48;
    std::vector<SphereVertex> out;
    for (int j = 0; j < kStacks; ++j)
        for (int i = 0; i < kSlices; ++i) {
            const SphereVertex a = onSphere(radius, i, j, kSlices, kStacks, offsetX);
            const SphereVertex b = onSphere(radius, i + 1, j, kSlices, kStacks, offsetX);
            const SphereVertex c = onSphere(radius, i, j + 1, kSlices, kStacks, offsetX);
            const SphereVertex d = onSphere(radius, i + 1, j + 1, kSlices, kStacks, offsetX);
            // Each cell becomes triangles a-b-d and a-d-c. That is 96 * 48 * 2 = 9216 triangles,
            // or 27648 vertices; cells touching a pole have collapsed corners.
            out.insert(out.end(), {a, b, d, a, d, c});
        }
    return out;
}

}  // namespace

bool drawWhiteSphere(RenderDevice& device, int modeWidth, int modeHeight, float distance, float radius,
                     float offsetX) {
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1;
    D3DMATRIX view = identity;
    // With row vectors (p' = p x M), a world point at the origin lands at view z = distance, in
    // front of a camera looking along +z.
    view._43 = distance;  // the world moves away from the camera along +z
    const D3DMATRIX projection = demoProjection(modeWidth, modeHeight);
    device.SetTransform(D3DTS_WORLD, &identity);
    device.SetTransform(D3DTS_VIEW, &view);
    device.SetTransform(D3DTS_PROJECTION, &projection);
    device.SetRenderState(D3DRS_LIGHTING, 0);
    // With no culling, the winding of the triangles does not decide what is drawn.
    device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device.SetTexture(0, nullptr);
    // The stage passes the diffuse colour straight through. Lighting is off and the vertices carry
    // no colour, so no texture or light changes the result.
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);

    const std::vector<SphereVertex> vertices = sphereTriangles(radius, offsetX);
    const UINT bytes = UINT(vertices.size() * sizeof(SphereVertex));
    IDirect3DVertexBuffer8* buffer = nullptr;
    // If the buffer cannot be created, the function returns before there is anything to release.
    if (FAILED(device.CreateVertexBuffer(bytes, D3DUSAGE_DYNAMIC, kMeshFvf, D3DPOOL_DEFAULT, &buffer)) || !buffer)
        return false;
    BYTE* data = nullptr;
    bool ok = SUCCEEDED(buffer->Lock(0, 0, &data, 0)) && data;
    if (ok) {
        std::memcpy(data, vertices.data(), bytes);
        buffer->Unlock();
        device.SetStreamSource(0, buffer, sizeof(SphereVertex));
        device.SetVertexShader(kMeshFvf);
        // Three vertices per triangle, so 27648 / 3 = 9216 primitives.
        ok = SUCCEEDED(device.DrawPrimitive(D3DPT_TRIANGLELIST, 0, UINT(vertices.size() / 3)));
    }
    // The stream is unbound before the release, also when Lock failed, so the device keeps no
    // pointer to a freed buffer.
    device.SetStreamSource(0, nullptr, 0);
    buffer->Release();
    return ok;
}

LitBounds litBounds(const std::uint8_t* rgba, int width, int height, int threshold) {
    // left and top start at the far edge and right and bottom at -1, so the first lit pixel sets
    // all four bounds.
    LitBounds b{width, height, -1, -1};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Red is byte 0 of each 4-byte pixel. Only values strictly above threshold count: with
            // the default 128, a red of 128 is unlit.
            if (rgba[(size_t(y) * size_t(width) + size_t(x)) * 4] <= threshold) continue;
            b.left = std::min(b.left, x), b.right = std::max(b.right, x);
            b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
        }
    // When nothing is lit, the result is the default (0, 0, -1, -1), whose width() and height()
    // are both 0.
    if (b.right < 0) return LitBounds{};
    return b;
}

}  // namespace zemb::test
