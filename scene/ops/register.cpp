/*
 * Registers the three scene object operator classes with the factory, each under its stream type
 * with a constructor that allocates one with new.
 */
#include "scene/register.h"

#include "ops/factory.h"
#include "ops/operator_classes.h"

namespace zemb {

namespace {
template <class Op>
Operator* construct() {
    return new Op();
}
}  // namespace

void registerSceneOperators() {
    registerOperatorClass(InstancerOp::kType, &construct<InstancerOp>);
    registerOperatorClass(CameraOp::kType, &construct<CameraOp>);
    registerOperatorClass(LightOp::kType, &construct<LightOp>);
}

}  // namespace zemb
