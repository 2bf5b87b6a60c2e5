#include "scene/operator_table.h"

#include "ops/factory.h"
#include "ops/operator_classes.h"

namespace zemb {

namespace {

template <class Op>
void add() {
    registerOperatorClass(Op::kType, [] () -> Operator* { return new Op; });
}

}  // namespace

void registerAllOperators() {
    add<PlasmaOp>();
    add<BlurOp>();
    add<AlphaFromLumaOp>();
    add<GradientWarpOp>();
    add<ShapeOp>();
    add<CombineOp>();
    add<EmbossOp>();
    add<EdgeDarkenOp>();
    add<TwirlOp>();
    add<CellsOp>();
    add<HsvAdjustOp>();
    add<CheckerOp>();
    add<BrightnessOp>();
    add<TextOp>();
    add<TintOp>();
    add<BoxMeshOp>();
    add<CylinderMeshOp>();
    add<SphereMeshOp>();
    add<SubdivideOp>();
    add<CopyMeshOp>();
    add<InstancerOp>();
    add<BendOp>();
    add<TwistOp>();
    add<SquashOp>();
    add<MapTexCoordsOp>();
    add<FlipOp>();
    add<TaperOp>();
    add<DisplaceOp>();
    add<WeldOp>();
    add<InflateOp>();
    add<NormalsOp>();
    add<SpikesOp>();
    add<NodeAnimatorOp>();
    add<CameraOp>();
    add<LightOp>();
}

}  // namespace zemb
