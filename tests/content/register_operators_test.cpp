// Registration and the operator table: every row gets a constructor, and the
// class it makes answers with the row's category, parameter kinds and rules.
#include <gtest/gtest.h>

#include <memory>

#include "content/registry/register_operators.h"
#include "ops/factory.h"
#include "ops/operator_classes.h"
#include "ops/operator_table.h"

namespace zemb::test {
namespace {

TEST(OperatorTable, EveryRowIsRegisteredAndItsClassFollowsTheRow) {
    registerAllOperators();
    for (const OperatorInfo& row : kOperatorTable) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<Operator> op(createOperator(row.type));
        ASSERT_NE(op, nullptr);
        EXPECT_STREQ(operatorClassName(row.type), row.name);
        EXPECT_EQ(findOperatorInfo(row.name), &row);
        EXPECT_EQ(op->category, row.category);
        ASSERT_EQ(op->paramCount, row.paramCount);
        for (int i = 0; i < row.paramCount; ++i) {
            EXPECT_EQ(op->paramKind(i), paramKindOf(row.params[i].role)) << row.params[i].name;
            EXPECT_EQ(findParam(row, row.params[i].name), i);
        }
        // Before a build, generators and scene objects have made nothing yet.
        if (row.output == OutputRule::ResultHandle) {
            EXPECT_EQ(op->outputIndex(), -1);
        }
    }
    EXPECT_EQ(createOperator(kOperatorTypeCount), nullptr);
    EXPECT_EQ(findOperatorInfo("NoSuchOp"), nullptr);
}

// The change rules with tracks that hold no keys (never active).
TEST(OperatorTable, ChangeRulesWithoutActiveTracks) {
    struct Case {
        std::uint8_t type;
        bool changes;
    };
    const Case cases[] = {
        {PlasmaOp::kType, true},     // texture operators: always
        {WeldOp::kType, false},      // static modifiers: never
        {BoxMeshOp::kType, true},    // generators: until built
        {BendOp::kType, false},      // deformers: while a track is active
        {NodeAnimatorOp::kType, false},
        {LightOp::kType, true},      // lights: until built, then while the range track is active
    };
    registerAllOperators();
    for (const Case& c : cases) {
        std::unique_ptr<Operator> op(createOperator(c.type));
        EXPECT_EQ(op->changesAt(1.0f), c.changes) << operatorClassName(c.type);
    }
}

TEST(OperatorTable, TrackShapes) {
    EXPECT_EQ(trackShapeOf(NodeAnimatorOp::kType, 1), TrackShape::Vector);
    EXPECT_EQ(trackShapeOf(NodeAnimatorOp::kType, 3), TrackShape::Vector);
    EXPECT_EQ(trackShapeOf(NodeAnimatorOp::kType, 0), TrackShape::Scalar);
    EXPECT_EQ(trackShapeOf(LightOp::kType, 3), TrackShape::Scalar);
    EXPECT_EQ(trackShapeOf(200, 1), TrackShape::Scalar);
}

}  // namespace
}  // namespace zemb::test
