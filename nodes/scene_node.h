// SceneNode: the base of the five node kinds of a scene table.
#pragma once

#include "nodes/matrix.h"

namespace zemb {

// Node kind numbers, as returned by type().
enum NodeKind : int {
    kPlainNode = 0,
    kMeshNodeKind = 1,
    kCameraNodeKind = 2,
    kLightNodeKind = 3,
    kInstanceNodeKind = 4,
};

class SceneNode {
public:
    SceneNode();
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    // Virtual operations, in this order.
    // Makes the node's transform current: SetTransform(D3DTS_WORLD, matrix).
    virtual void apply();
    virtual ~SceneNode();
    // The node kind number (NodeKind).
    virtual int type() const { return kPlainNode; }

    Matrix matrix;  // world matrix; identity when constructed
};

}  // namespace zemb
