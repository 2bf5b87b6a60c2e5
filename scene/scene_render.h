// Per-frame scene animation and the two-pass scene draw.
#pragma once

#include "nodes/instance_node.h"
#include "nodes/scene_table.h"

namespace zemb {

// Number of device lights render switches off before the scene's own (1..7).
constexpr int kDeviceLights = 8;

// Brings the part's scene to `time` (stacks updated, animators run) and draws
// it with camera number `camera`. A part outside 0..5 or one never built draws nothing.
void render(int part, float time, int camera);

// Sets up the camera-th camera (fewer cameras leave the view and light 0 as
// they are; a negative number skips this), the lights from index 0, then
// draws meshes and instance nodes in slot order: opaque materials in pass 0,
// blending ones in pass 1 with depth writes off.
void drawScene(SceneTable& table, int camera, bool wireframe);

// Draws the node's source mesh once per instance, with world = the node's
// matrix x the instance's matrix, in the pass of the mesh's material.
void drawInstances(const InstanceNode& node, int pass);

}  // namespace zemb
