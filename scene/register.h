// Registration of the scene object operator classes with the operator factory.
#pragma once

namespace zemb {

// Registers stream types 20 (InstancerOp), 33 (CameraOp) and 34 (LightOp).
void registerSceneOperators();

}  // namespace zemb
