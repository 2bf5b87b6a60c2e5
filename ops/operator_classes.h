// The 35 operator classes, one per row of the operator table. Each class takes
// its category, parameter kinds, outputIndex rule and changesAt rule from its
// row; its `execute` is defined by the subsystem that owns the work
// (texture/ops, mesh/ops, scene/ops), so its virtual table is emitted there and
// ops/ knows nothing of textures or meshes.
#pragma once

#include <cstdint>

#include "ops/operator.h"
#include "ops/operator_table.h"

namespace zemb {

// The operations a class's table row decides.
template <std::uint8_t Type>
class TableOperator : public Operator {
public:
    static constexpr std::uint8_t kType = Type;
    static constexpr const OperatorInfo& kInfo = kOperatorTable[Type];
    static constexpr int kParamCount = kInfo.paramCount;

    TableOperator() {
        category = kInfo.category;
        paramCount = kParamCount;
    }
    ParamKind paramKind(int i) const override {
        return i >= 0 && i < kParamCount ? paramKindOf(kInfo.params[i].role) : Operator::paramKind(i);
    }
    int outputIndex() const override {
        return kInfo.output == OutputRule::ResultHandle ? resultHandle : Operator::outputIndex();
    }
    bool changesAt(float t) const override {
        switch (kInfo.change) {
        case ChangeRule::Always: return true;
        case ChangeRule::Never: return false;
        case ChangeRule::UntilBuilt: return resultHandle == -1;
        case ChangeRule::Tracks: return anyTrackActive(t);
        case ChangeRule::UntilBuiltOrTracks: return resultHandle == -1 || anyTrackActive(t);
        }
        return true;
    }

    // The node slot a generator or scene object made in the current
    // SceneTable; -1 until built. Unused by the other classes.
    std::int32_t resultHandle = -1;

private:
    bool anyTrackActive(float t) const {
        for (int i = 0; i < kParamCount; ++i)
            if (isTrack(kInfo.params[i].role) && trackActive(i, t, trackShapeOf(Type, i))) return true;
        return false;
    }
};

#define ZEMB_DECLARE_OPERATOR_CLASS(type, Class, ...)  \
    class Class final : public TableOperator<type> {   \
    public:                                            \
        void execute(float t) override;                \
    };
ZEMB_OPERATOR_TABLE(ZEMB_DECLARE_OPERATOR_CLASS)
#undef ZEMB_DECLARE_OPERATOR_CLASS

}  // namespace zemb
