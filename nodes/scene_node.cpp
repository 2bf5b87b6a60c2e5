/*
 * Nodes start with an identity matrix; apply loads it as the world transform when a device exists.
 */
#include "nodes/scene_node.h"

#include "platform/d3d/render_device.h"

namespace zemb {

SceneNode::SceneNode() { identity(matrix); }

SceneNode::~SceneNode() = default;

void SceneNode::apply() {
    if (RenderDevice* device = renderDevice()) device->SetTransform(D3DTS_WORLD, &matrix);
}

}  // namespace zemb
