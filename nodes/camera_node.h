// CameraNode (kind 2): its apply sets the view transform and a white head light.
#pragma once

#include "nodes/scene_node.h"

namespace zemb {

class CameraNode final : public SceneNode {
public:
    // View = rigidInverse(matrix); light 0 = white directional light along the
    // camera's third row (its forward axis), enabled. Does nothing without a device.
    void apply() override;
    int type() const override { return kCameraNodeKind; }
};

}  // namespace zemb
