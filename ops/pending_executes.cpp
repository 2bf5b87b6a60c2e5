// Temporary: weak, empty `execute` bodies for every operator class, so that
// programs link while the texture, mesh and scene layers are still adding
// theirs. A layer's own (strong) definition replaces the weak one at link time;
// the virtual tables emitted here are weak as well. Because the libraries that
// define the operators' work come before zemb_ops on every link line, the
// linker meets their definitions first. Remove this file once every class
// has its execute.
#include "ops/operator_classes.h"

#define ZEMB_PENDING_EXECUTE(Class) \
    __attribute__((weak)) void Class::execute(float) {}

namespace zemb {

ZEMB_PENDING_EXECUTE(PlasmaOp)
ZEMB_PENDING_EXECUTE(BlurOp)
ZEMB_PENDING_EXECUTE(AlphaFromLumaOp)
ZEMB_PENDING_EXECUTE(GradientWarpOp)
ZEMB_PENDING_EXECUTE(ShapeOp)
ZEMB_PENDING_EXECUTE(CombineOp)
ZEMB_PENDING_EXECUTE(EmbossOp)
ZEMB_PENDING_EXECUTE(EdgeDarkenOp)
ZEMB_PENDING_EXECUTE(TwirlOp)
ZEMB_PENDING_EXECUTE(CellsOp)
ZEMB_PENDING_EXECUTE(HsvAdjustOp)
ZEMB_PENDING_EXECUTE(CheckerOp)
ZEMB_PENDING_EXECUTE(BrightnessOp)
ZEMB_PENDING_EXECUTE(TextOp)
ZEMB_PENDING_EXECUTE(TintOp)
ZEMB_PENDING_EXECUTE(BoxMeshOp)
ZEMB_PENDING_EXECUTE(CylinderMeshOp)
ZEMB_PENDING_EXECUTE(SphereMeshOp)
ZEMB_PENDING_EXECUTE(SubdivideOp)
ZEMB_PENDING_EXECUTE(CopyMeshOp)
ZEMB_PENDING_EXECUTE(InstancerOp)
ZEMB_PENDING_EXECUTE(BendOp)
ZEMB_PENDING_EXECUTE(TwistOp)
ZEMB_PENDING_EXECUTE(SquashOp)
ZEMB_PENDING_EXECUTE(MapTexCoordsOp)
ZEMB_PENDING_EXECUTE(FlipOp)
ZEMB_PENDING_EXECUTE(TaperOp)
ZEMB_PENDING_EXECUTE(DisplaceOp)
ZEMB_PENDING_EXECUTE(WeldOp)
ZEMB_PENDING_EXECUTE(InflateOp)
ZEMB_PENDING_EXECUTE(NormalsOp)
ZEMB_PENDING_EXECUTE(SpikesOp)
ZEMB_PENDING_EXECUTE(NodeAnimatorOp)
ZEMB_PENDING_EXECUTE(CameraOp)
ZEMB_PENDING_EXECUTE(LightOp)

}  // namespace zemb
