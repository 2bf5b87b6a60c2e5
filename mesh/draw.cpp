/*
 * Draws one MeshNode on the render device. draw checks the material against the pass, brings the
 * device buffers up to date from the working copy through the dirty flags, applies the material
 * and issues one triangle-list call. The vertex buffer is rebuilt whenever its recorded capacity
 * differs from vertexCount. fillBuffer is the lock, copy and unlock step shared by both buffers.
 * Render states set in issueDraw stay set for later draws.
 */
#include "mesh/draw.h"

#include <algorithm>
#include <cstring>

#include "mesh/material.h"
#include "platform/debug/debug_output.h"

namespace zemb {

namespace {

// Copies `bytes` into a locked buffer, never past its length.
template <class Buffer>
void fillBuffer(Buffer& buffer, UINT lockSize, const void* source, std::size_t bytes) {
    BYTE* data = nullptr;
    // If the lock fails or gives no pointer, the copy is skipped and the buffer keeps its old
    // contents.
    if (FAILED(buffer.Lock(0, lockSize, &data, 0)) || !data) return;
    std::memcpy(data, source, std::min<std::size_t>(bytes, buffer.Length()));
    buffer.Unlock();
}

// Steps 2 and 3: refresh the device copy from the working copy.
void refreshDeviceCopy(MeshNode& node) {
    if (node.verticesDirty) {
        // Example: after resize from 36 to 138 vertices, the capacity no longer matches, so a new
        // buffer is created before the upload.
        if (node.vertexBufferCapacity != node.vertexCount) createVertexBuffer(node);
        uploadVertices(node);
        // Clearing the flag here lets a mesh that has not changed skip the upload on later draws.
        node.verticesDirty = 0;
    }
    if (node.indicesDirty) uploadIndices(node);
}

// Step 7: stream, culling, fill mode and the draw call.
void issueDraw(RenderDevice& d, MeshNode& node, bool wireframe) {
    d.SetStreamSource(0, node.vertexBuffer, kMeshVertexStride);
    d.SetVertexShader(kMeshFvf);
    d.SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    if (wireframe) {
        // Wireframe replaces the counter-clockwise culling set just above, so the back lines are
        // drawn too.
        d.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d.SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
        d.SetRenderState(D3DRS_LIGHTING, 0);  // not switched back on here
        for (DWORD s = 0; s <= 3; ++s) d.SetTexture(s, nullptr);
    } else {
        d.SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    }
    if (node.indexBufferCount == 0) {
        // Every three vertices make one triangle: 36 vertices give 12 triangles. Integer division
        // means a leftover 1 or 2 vertices are not drawn.
        d.DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(node.vertexCount / 3));
    } else {
        d.SetIndices(node.indexBuffer, 0);
        d.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(node.vertexCount), 0,
                               static_cast<UINT>(node.indexBufferCount / 3));
    }
}

}  // namespace

// Pass 0 takes only blend mode 0, and any other pass takes every other mode: blend mode 3 in pass
// 1 compares false with false and is drawn.
bool drawnInPass(int blendMode, int pass) { return (pass == 0) == (blendMode == kOpaqueBlend); }

void draw(MeshNode& node, int pass, bool applyTransform, bool wireframe) {
    const Material* m = node.material;
    if (!m || !drawnInPass(m->blendMode, pass)) return;
    RenderDevice* device = renderDevice();
    if (!device) return;
    // The upload happens before the draw call so that it uses the current working copy.
    refreshDeviceCopy(node);
    if (applyTransform) node.apply();
    // A blended mesh whose first stage takes its alpha from the texture writes depth.
    const bool depthWrite = m->stageCount > 0 && pass != 0 && m->stages[0].textureAlpha;
    if (depthWrite) device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    applyMaterial(*m);
    if (node.vertexBuffer) issueDraw(*device, node, wireframe);
    // Depth writing is turned on only around this draw and is left off afterwards.
    if (depthWrite) device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
}

void createVertexBuffer(MeshNode& node) {
    if (node.vertexBuffer) {
        node.vertexBuffer->Release();
        node.vertexBuffer = nullptr;
    }
    // The capacity is recorded before the device check, so without a device no retry happens until
    // vertexCount changes.
    node.vertexBufferCapacity = node.vertexCount;
    RenderDevice* device = renderDevice();
    if (!device) return;
    device->CreateVertexBuffer(static_cast<UINT>(node.vertexCount) * kMeshVertexStride, D3DUSAGE_DYNAMIC, kMeshFvf,
                               D3DPOOL_DEFAULT, &node.vertexBuffer);
}

void uploadVertices(MeshNode& node) {
    OutputDebugStringA("upload\n");
    if (node.vertexBufferCapacity != node.vertexCount && node.vertexBuffer) createVertexBuffer(node);
    if (!node.vertexBuffer) return;
    // A lock size of 0 locks the whole buffer in Direct3D 8, and fillBuffer then caps the copy at
    // the buffer's length.
    fillBuffer(*node.vertexBuffer, 0, node.vertices.data(), node.vertices.size() * sizeof(MeshVertex));
}

void uploadIndices(MeshNode& node) {
    // The flag is cleared first, so a node without an index buffer stops reporting dirty indices
    // as well.
    node.indicesDirty = 0;
    if (!node.indexBuffer) return;
    const std::size_t bytes = node.indices.size() * sizeof(std::int16_t);
    fillBuffer(*node.indexBuffer, static_cast<UINT>(bytes), node.indices.data(), bytes);
}

}  // namespace zemb
