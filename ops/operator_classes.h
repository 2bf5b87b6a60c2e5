// The 35 operator classes: category, parameter count and kinds, outputIndex
// and changesAt rules. Each `execute` is defined by the subsystem that owns the
// class's work (texture/ops, mesh/ops, scene/ops); the other virtual operations
// are inline here, so each class's virtual table is emitted next to its execute.
#pragma once

#include <cstdint>

#include "ops/operator.h"

namespace zemb {

// Number of operator classes; stream type ids are 0 .. kOperatorTypeCount - 1.
constexpr int kOperatorTypeCount = 35;

// Type 0, executed in texture/ops.
class PlasmaOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 0;
    static constexpr int kParamCount = 4;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam, kByteParam, kTripleParam};
    PlasmaOp() {
        category = kTextureOperator;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    void execute(float t) override;
};

// Type 1, executed in texture/ops.
class BlurOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 1;
    static constexpr int kParamCount = 3;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam, kByteParam};
    BlurOp() {
        category = kTextureOperator;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    void execute(float t) override;
};

// Type 2, executed in texture/ops.
class AlphaFromLumaOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 2;
    static constexpr int kParamCount = 2;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam};
    AlphaFromLumaOp() {
        category = kTextureOperator;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    void execute(float t) override;
};

// Type 3, executed in texture/ops.
class GradientWarpOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 3;
    static constexpr int kParamCount = 5;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam, kByteParam, kByteParam, kByteParam};
    GradientWarpOp() {
        category = kTextureOperator;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    void execute(float t) override;
};

// Type 4, executed in texture/ops.
class ShapeOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 4;
    static constexpr int kParamCount = 6;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam, kByteParam, kByteParam, kByteParam, kTripleParam};
    ShapeOp() {
        category = kTextureOperator;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    void execute(float t) override;
};

// Type 5, executed in texture/ops.
class CombineOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 5;
    static constexpr int kParamCount = 4;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam, kByteParam, kByteParam};
    CombineOp() {
        category = kTextureOperator;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    void execute(float t) override;
};

// Type 6, executed in texture/ops.
class EmbossOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 6;
    static constexpr int kParamCount = 3;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam, kByteParam};
    EmbossOp() {
        category = kTextureOperator;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    void execute(float t) override;
};

// Type 7, executed in texture/ops.
class EdgeDarkenOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 7;
    static constexpr int kParamCount = 3;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam, kByteParam};
    EdgeDarkenOp() {
        category = kTextureOperator;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    void execute(float t) override;
};

// Type 8, executed in texture/ops.
class TwirlOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 8;
    static constexpr int kParamCount = 5;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam, kByteParam, kByteParam, kByteParam};
    TwirlOp() {
        category = kTextureOperator;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    void execute(float t) override;
};

// Type 9, executed in texture/ops.
class CellsOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 9;
    static constexpr int kParamCount = 5;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam, kByteParam, kByteParam, kTripleParam};
    CellsOp() {
        category = kTextureOperator;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    void execute(float t) override;
};

// Type 10, executed in texture/ops.
class HsvAdjustOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 10;
    static constexpr int kParamCount = 4;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam, kByteParam, kByteParam};
    HsvAdjustOp() {
        category = kTextureOperator;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    void execute(float t) override;
};

// Type 11, executed in texture/ops.
class CheckerOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 11;
    static constexpr int kParamCount = 5;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam, kByteParam, kByteParam, kTripleParam};
    CheckerOp() {
        category = kTextureOperator;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    void execute(float t) override;
};

// Type 12, executed in texture/ops.
class BrightnessOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 12;
    static constexpr int kParamCount = 2;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam};
    BrightnessOp() {
        category = kTextureOperator;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    void execute(float t) override;
};

// Type 13, executed in texture/ops.
class TextOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 13;
    static constexpr int kParamCount = 6;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kBlobParam, kByteParam, kByteParam, kByteParam, kTripleParam};
    TextOp() {
        category = kTextureOperator;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    void execute(float t) override;
};

// Type 14, executed in texture/ops.
class TintOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 14;
    static constexpr int kParamCount = 3;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam, kTripleParam};
    TintOp() {
        category = kTextureOperator;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    void execute(float t) override;
};

// Type 15, executed in mesh/ops.
class BoxMeshOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 15;
    static constexpr int kParamCount = 4;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam, kByteParam, kByteParam};
    BoxMeshOp() {
        category = kMeshGenerator;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    int outputIndex() const override { return resultHandle; }
    bool changesAt(float) const override { return resultHandle == -1; }
    void execute(float t) override;

    std::int32_t resultHandle = -1;  // node slot in the current SceneTable, -1 until built
};

// Type 16, executed in mesh/ops.
class CylinderMeshOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 16;
    static constexpr int kParamCount = 5;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam, kByteParam, kByteParam, kByteParam};
    CylinderMeshOp() {
        category = kMeshGenerator;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    int outputIndex() const override { return resultHandle; }
    bool changesAt(float) const override { return resultHandle == -1; }
    void execute(float t) override;

    std::int32_t resultHandle = -1;  // node slot in the current SceneTable, -1 until built
};

// Type 17, executed in mesh/ops.
class SphereMeshOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 17;
    static constexpr int kParamCount = 3;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam, kByteParam};
    SphereMeshOp() {
        category = kMeshGenerator;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    int outputIndex() const override { return resultHandle; }
    bool changesAt(float) const override { return resultHandle == -1; }
    void execute(float t) override;

    std::int32_t resultHandle = -1;  // node slot in the current SceneTable, -1 until built
};

// Type 18, executed in mesh/ops.
class SubdivideOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 18;
    static constexpr int kParamCount = 2;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam};
    SubdivideOp() {
        category = kMeshModifier;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    bool changesAt(float) const override { return false; }
    void execute(float t) override;
};

// Type 19, executed in mesh/ops.
class CopyMeshOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 19;
    static constexpr int kParamCount = 1;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam};
    CopyMeshOp() {
        category = kMeshGenerator;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    int outputIndex() const override { return resultHandle; }
    bool changesAt(float) const override { return resultHandle == -1; }
    void execute(float t) override;

    std::int32_t resultHandle = -1;  // node slot in the current SceneTable, -1 until built
};

// Type 20, executed in scene/ops.
class InstancerOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 20;
    static constexpr int kParamCount = 11;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam, kByteParam, kByteParam, kByteParam, kByteParam, kByteParam, kByteParam, kByteParam, kByteParam, kByteParam};
    InstancerOp() {
        category = kSceneObject;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    int outputIndex() const override { return resultHandle; }
    bool changesAt(float) const override { return resultHandle == -1; }
    void execute(float t) override;

    std::int32_t resultHandle = -1;  // node slot in the current SceneTable, -1 until built
};

// Type 21, executed in mesh/ops.
class BendOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 21;
    static constexpr int kParamCount = 4;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam, kByteTrack, kByteTrack};
    BendOp() {
        category = kMeshModifier;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    bool changesAt(float t) const override { return trackActive(2, t) || trackActive(3, t); }
    void execute(float t) override;
};

// Type 22, executed in mesh/ops.
class TwistOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 22;
    static constexpr int kParamCount = 3;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam, kWordTrack};
    TwistOp() {
        category = kMeshModifier;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    bool changesAt(float t) const override { return trackActive(2, t); }
    void execute(float t) override;
};

// Type 23, executed in mesh/ops.
class SquashOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 23;
    static constexpr int kParamCount = 3;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam, kByteTrack};
    SquashOp() {
        category = kMeshModifier;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    bool changesAt(float t) const override { return trackActive(2, t); }
    void execute(float t) override;
};

// Type 24, executed in mesh/ops.
class MapTexCoordsOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 24;
    static constexpr int kParamCount = 6;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam, kByteParam, kByteParam, kByteParam, kByteParam};
    MapTexCoordsOp() {
        category = kMeshModifier;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    bool changesAt(float) const override { return false; }
    void execute(float t) override;
};

// Type 25, executed in mesh/ops.
class FlipOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 25;
    static constexpr int kParamCount = 1;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam};
    FlipOp() {
        category = kMeshModifier;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    bool changesAt(float) const override { return false; }
    void execute(float t) override;
};

// Type 26, executed in mesh/ops.
class TaperOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 26;
    static constexpr int kParamCount = 4;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam, kByteTrack, kByteTrack};
    TaperOp() {
        category = kMeshModifier;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    bool changesAt(float t) const override { return trackActive(2, t) || trackActive(3, t); }
    void execute(float t) override;
};

// Type 27, executed in mesh/ops.
class DisplaceOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 27;
    static constexpr int kParamCount = 4;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam, kByteParam, kByteParam};
    DisplaceOp() {
        category = kMeshModifier;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    bool changesAt(float) const override { return false; }
    void execute(float t) override;
};

// Type 28, executed in mesh/ops.
class WeldOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 28;
    static constexpr int kParamCount = 2;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam};
    WeldOp() {
        category = kMeshModifier;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    bool changesAt(float) const override { return false; }
    void execute(float t) override;
};

// Type 29, executed in mesh/ops.
class InflateOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 29;
    static constexpr int kParamCount = 4;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam, kByteParam, kByteParam};
    InflateOp() {
        category = kMeshModifier;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    bool changesAt(float) const override { return false; }
    void execute(float t) override;
};

// Type 30, executed in mesh/ops.
class NormalsOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 30;
    static constexpr int kParamCount = 2;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteParam};
    NormalsOp() {
        category = kMeshModifier;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    bool changesAt(float) const override { return false; }
    void execute(float t) override;
};

// Type 31, executed in mesh/ops.
class SpikesOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 31;
    static constexpr int kParamCount = 3;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kByteTrack, kByteTrack};
    SpikesOp() {
        category = kMeshModifier;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    bool changesAt(float t) const override { return trackActive(1, t) || trackActive(2, t); }
    void execute(float t) override;
};

// Type 32, executed in mesh/ops.
class NodeAnimatorOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 32;
    static constexpr int kParamCount = 5;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kWordTrack, kWordTrack, kWordTrack, kByteParam};
    NodeAnimatorOp() {
        category = kAnimator;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    bool changesAt(float t) const override {
        return trackActive(1, t, TrackShape::Vector) ||
               trackActive(2, t, TrackShape::Vector) ||
               trackActive(3, t, TrackShape::Vector);
    }
    void execute(float t) override;
};

// Type 33, executed in scene/ops.
class CameraOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 33;
    static constexpr int kParamCount = 0;
    CameraOp() {
        category = kSceneObject;
        paramCount = kParamCount;
    }
    int outputIndex() const override { return resultHandle; }
    bool changesAt(float) const override { return resultHandle == -1; }
    void execute(float t) override;

    std::int32_t resultHandle = -1;  // node slot in the current SceneTable, -1 until built
};

// Type 34, executed in scene/ops.
class LightOp final : public Operator {
public:
    static constexpr std::uint8_t kType = 34;
    static constexpr int kParamCount = 4;
    static constexpr ParamKind kKinds[kParamCount] = {kByteParam, kTripleParam, kTripleParam, kWordTrack};
    LightOp() {
        category = kSceneObject;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override { return kKinds[i]; }
    int outputIndex() const override { return resultHandle; }
    bool changesAt(float t) const override { return resultHandle == -1 || trackActive(3, t); }
    void execute(float t) override;

    std::int32_t resultHandle = -1;  // node slot in the current SceneTable, -1 until built
};

// How the class of `type` reads its track parameter `param`: vector for
// NodeAnimatorOp parameters 1 to 3, scalar for every other track.
constexpr TrackShape trackShapeOf(std::uint8_t type, int param) {
    return type == NodeAnimatorOp::kType && param >= 1 && param <= 3 ? TrackShape::Vector : TrackShape::Scalar;
}

}  // namespace zemb
