// LightNode (kind 3): a device light placed by the node's matrix.
#pragma once

#include "platform/d3d/d3d8_types.h"
#include "nodes/scene_node.h"

namespace zemb {

class LightNode final : public SceneNode {
public:
    // Zeroes light, then Falloff 1.0, Theta 0.9, Phi 2.0.
    LightNode();
    int type() const override { return kLightNodeKind; }

    // Position = translation row, Direction = third row, Attenuation1 =
    // 1 / (Range x 0.1) (1 when Range is 0), then SetLight(index)
    // and LightEnable(index, TRUE). Does nothing without a device.
    void setLight(int index);

    D3DLIGHT8 light;  // Type, colours and Range are set by LightOp
};

}  // namespace zemb
