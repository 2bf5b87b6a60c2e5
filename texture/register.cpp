/*
 * Enters each texture operator class in the operator factory, under its kType, with a creator that
 * returns a new heap instance.
 */
#include "texture/register.h"

#include "ops/factory.h"
#include "ops/operator_classes.h"

namespace zemb {

namespace {
template <class Op>
void add() {
    registerOperatorClass(Op::kType, []() -> Operator* { return new Op; });
}
}  // namespace

void registerTextureOperators() {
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
}

}  // namespace zemb
