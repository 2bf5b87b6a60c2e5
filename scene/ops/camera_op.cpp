#include "ops/operator_classes.h"
#include "nodes/camera_node.h"
#include "scene/ops/scene_object_node.h"

namespace zemb {

// Makes the camera node on the first run; its placement comes from an animator.
void CameraOp::execute(float) { sceneObjectNode<CameraNode, kCameraNodeKind>(resultHandle); }

}  // namespace zemb
