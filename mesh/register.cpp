/*
 * Registers every mesh operator class with the operator factory under its kType, each with a
 * lambda that allocates a new instance.
 */
#include "mesh/register.h"

#include "ops/factory.h"
#include "ops/operator_classes.h"

namespace zemb {

namespace {
template <class Op>
void registerClass() {
    registerOperatorClass(Op::kType, []() -> Operator* { return new Op; });
}
}  // namespace

// readObjectRecords needs these registrations, since it reads operators through the factory.
void registerMeshOperators() {
    registerClass<BoxMeshOp>();
    registerClass<CylinderMeshOp>();
    registerClass<SphereMeshOp>();
    registerClass<SubdivideOp>();
    registerClass<CopyMeshOp>();
    registerClass<BendOp>();
    registerClass<TwistOp>();
    registerClass<SquashOp>();
    registerClass<MapTexCoordsOp>();
    registerClass<FlipOp>();
    registerClass<TaperOp>();
    registerClass<DisplaceOp>();
    registerClass<WeldOp>();
    registerClass<InflateOp>();
    registerClass<NormalsOp>();
    registerClass<SpikesOp>();
    registerClass<NodeAnimatorOp>();
}

}  // namespace zemb
