// Drawing one MeshNode: keeps its device copy current through the dirty
// flags, applies its material and issues one triangle-list draw call.
#pragma once

#include "mesh/mesh_node.h"

namespace zemb {

// Draws the node in `pass` (0: opaque materials only, 1: blending ones).
// applyTransform sets the node's world transform first; wireframe draws
// unlit lines without textures. A node without a material is not drawn.
void draw(MeshNode& node, int pass, bool applyTransform, bool wireframe);

// Whether a material of this blend mode is drawn in `pass`.
bool drawnInPass(int blendMode, int pass);

// Replaces the vertex buffer by a new dynamic one of exactly vertexCount vertices.
void createVertexBuffer(MeshNode& node);
// Copies the working vertices into the vertex buffer (recreating it first
// when its capacity no longer matches vertexCount).
void uploadVertices(MeshNode& node);
// Clears indicesDirty and copies the index array into the index buffer, if any.
void uploadIndices(MeshNode& node);

}  // namespace zemb
