// The class table, the parameter store, outputIndex and changesAt.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <sstream>

#include "ops/factory.h"
#include "ops/operator_classes.h"
#include "record_builder.h"
#include "content/registry/register_operators.h"

namespace zemb::test {
namespace {

class OperatorModel : public ::testing::Test {
protected:
    // Registers every operator class before each test, so that createOperator and readOperator can
    // resolve all the type bytes used below.
    void SetUp() override { registerAllOperators(); }

    // A record that cannot be read ends the test with its error (the callers
    // use the operator right away).
    std::unique_ptr<Operator> read(const Bytes& record) {
        const ReadResult r = readOperator(record.data(), record.data() + record.size());
        if (!r.op) throw std::runtime_error("record not read: " + r.error);
        // A record that was read is owned by the returned unique_ptr, which deletes it when the
        // test is done.
        return std::unique_ptr<Operator>(r.op);
    }
};

// One expected class: its type byte, its name as returned by operatorClassName, its category, and
// its parameter kinds as space-separated codes.
struct ClassRow {
    int type;
    const char* name;
    std::uint32_t category;
    const char* kinds;  // b byte, c triple, x blob, bt byte track, wt word track
};

// Types 0 to 14 are category 1. Types 15, 16, 17 and 19 are category 2, the other mesh operators
// are category 3, NodeAnimatorOp is 4, and InstancerOp, CameraOp and LightOp are 5. CameraOp has
// no parameters.
const ClassRow kClassTable[] = {
    {0, "PlasmaOp", 1, "b b b c"},         {1, "BlurOp", 1, "b b b"},
    {2, "AlphaFromLumaOp", 1, "b b"},      {3, "GradientWarpOp", 1, "b b b b b"},
    {4, "ShapeOp", 1, "b b b b b c"},      {5, "CombineOp", 1, "b b b b"},
    {6, "EmbossOp", 1, "b b b"},           {7, "EdgeDarkenOp", 1, "b b b"},
    {8, "TwirlOp", 1, "b b b b b"},        {9, "CellsOp", 1, "b b b b c"},
    {10, "HsvAdjustOp", 1, "b b b b"},     {11, "CheckerOp", 1, "b b b b c"},
    {12, "BrightnessOp", 1, "b b"},        {13, "TextOp", 1, "b x b b b c"},
    {14, "TintOp", 1, "b b c"},            {15, "BoxMeshOp", 2, "b b b b"},
    {16, "CylinderMeshOp", 2, "b b b b b"}, {17, "SphereMeshOp", 2, "b b b"},
    {18, "SubdivideOp", 3, "b b"},         {19, "CopyMeshOp", 2, "b"},
    {20, "InstancerOp", 5, "b b b b b b b b b b b"}, {21, "BendOp", 3, "b b bt bt"},
    {22, "TwistOp", 3, "b b wt"},          {23, "SquashOp", 3, "b b bt"},
    {24, "MapTexCoordsOp", 3, "b b b b b b"}, {25, "FlipOp", 3, "b"},
    {26, "TaperOp", 3, "b b bt bt"},       {27, "DisplaceOp", 3, "b b b b"},
    {28, "WeldOp", 3, "b b"},              {29, "InflateOp", 3, "b b b b"},
    {30, "NormalsOp", 3, "b b"},           {31, "SpikesOp", 3, "b bt bt"},
    {32, "NodeAnimatorOp", 4, "b wt wt wt b"}, {33, "CameraOp", 5, ""},
    {34, "LightOp", 5, "b c c wt"},
};

// Any code not matched earlier maps to kWordTrack, so "wt" and any misspelled code both end here.
ParamKind kindOf(const std::string& code) {
    if (code == "b") return kByteParam;
    if (code == "c") return kTripleParam;
    if (code == "x") return kBlobParam;
    if (code == "bt") return kByteTrack;
    return kWordTrack;
}

TEST_F(OperatorModel, ClassesFollowTheClassTable) {
    for (const ClassRow& row : kClassTable) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<Operator> op(createOperator(static_cast<std::uint8_t>(row.type)));
        ASSERT_TRUE(op);
        EXPECT_STREQ(operatorClassName(static_cast<std::uint8_t>(row.type)), row.name);
        EXPECT_EQ(op->category, row.category);
        std::istringstream kinds(row.kinds);
        std::string code;
        int i = 0;
        // The loop ends when the code stream runs dry, leaving i as the number of codes:
        // PlasmaOp's "b b b c" gives 4, and it must equal paramCount.
        for (; kinds >> code; ++i) EXPECT_EQ(op->paramKind(i), kindOf(code)) << "parameter " << i;
        EXPECT_EQ(op->paramCount, i);
    }
}

TEST_F(OperatorModel, OutputIndex) {
    std::unique_ptr<Operator> texture(createOperator(BlurOp::kType));
    texture->setParam(0, Bytes{5}.data(), 1);
    // For texture and modifier classes, the output index is the first byte parameter read as
    // unsigned, so 0xFF gives 255 rather than -1.
    EXPECT_EQ(texture->outputIndex(), 5);

    std::unique_ptr<Operator> modifier(createOperator(FlipOp::kType));
    modifier->setParam(0, Bytes{0xFF}.data(), 1);
    EXPECT_EQ(modifier->outputIndex(), 255);

    BoxMeshOp box;
    // Built directly instead of through createOperator, so its parameters are set up here before
    // setParam.
    box.setupParams();
    box.setParam(0, Bytes{9}.data(), 1);
    // A mesh builder ignores its first byte (9 here) and reports -1 until resultHandle holds a
    // handle, then reports that handle.
    EXPECT_EQ(box.outputIndex(), -1);
    box.resultHandle = 12;  // what its first execute stores
    EXPECT_EQ(box.outputIndex(), 12);
}

TEST_F(OperatorModel, BuiltOperatorsStopChanging) {
    for (int type : {15, 16, 17, 19, 20, 33}) {
        SCOPED_TRACE(operatorClassName(static_cast<std::uint8_t>(type)));
        std::unique_ptr<Operator> op(createOperator(static_cast<std::uint8_t>(type)));
        // These classes report a change at every time, even at 1000, until a result handle is
        // stored. After that they report no change at any time.
        for (float t : {0.0f, 5.0f, 1000.0f}) EXPECT_TRUE(op->changesAt(t));
        // Every class of categories 2 and 5 keeps its handle in the same place.
        if (auto* box = dynamic_cast<BoxMeshOp*>(op.get())) box->resultHandle = 3;
        if (auto* c = dynamic_cast<CylinderMeshOp*>(op.get())) c->resultHandle = 3;
        if (auto* s = dynamic_cast<SphereMeshOp*>(op.get())) s->resultHandle = 3;
        if (auto* c = dynamic_cast<CopyMeshOp*>(op.get())) c->resultHandle = 3;
        if (auto* in = dynamic_cast<InstancerOp*>(op.get())) in->resultHandle = 3;
        if (auto* cam = dynamic_cast<CameraOp*>(op.get())) cam->resultHandle = 3;
        for (float t : {0.0f, 5.0f, 1000.0f}) EXPECT_FALSE(op->changesAt(t));
    }
}

TEST_F(OperatorModel, BuiltLightFollowsItsTrack) {
    std::unique_ptr<Operator> op = read(
        RecordBuilder(LightOp::kType).byte(0).triple(1, 2, 3).triple(4, 5, 6).wordTrack(1, 0, {0, 64, 640, 0}).bytes());
    ASSERT_TRUE(op);
    auto& light = dynamic_cast<LightOp&>(*op);
    // Before a handle is stored the light changes at any time. Afterwards it changes only while
    // its track is active: at 5, between the two keys, but not at 20.
    EXPECT_TRUE(light.changesAt(20.0f));
    light.resultHandle = 1;
    EXPECT_TRUE(light.changesAt(5.0f));
    EXPECT_FALSE(light.changesAt(20.0f));
}

TEST_F(OperatorModel, ChangesAtFromConstantRules) {
    for (int type = 0; type <= 14; ++type) {
        std::unique_ptr<Operator> op(createOperator(static_cast<std::uint8_t>(type)));
        // Every texture class, types 0 to 14, reports a change at time 0.
        EXPECT_TRUE(op->changesAt(0.0f)) << type;
    }
    // None of these classes has a track in the class table, and none reports a change at time 0.
    for (int type : {18, 24, 25, 27, 28, 29, 30}) {
        std::unique_ptr<Operator> op(createOperator(static_cast<std::uint8_t>(type)));
        EXPECT_FALSE(op->changesAt(0.0f)) << type;
    }
}

// Keys at 0 and 10 ("early") or 20 and 30 ("late").
const std::vector<std::pair<std::int16_t, std::uint8_t>> kEarly{{0, 0}, {640, 255}};
// 1280 / 64 = 20 and 1920 / 64 = 30, so kLate covers 20 to 30 and kEarly covers 0 to 10.
const std::vector<std::pair<std::int16_t, std::uint8_t>> kLate{{1280, 0}, {1920, 255}};

TEST_F(OperatorModel, AnyListedTrackMakesAChange) {
    struct Case {
        const char* name;
        Bytes record;
    };
    const Case cases[] = {
        {"BendOp, track 3 only", RecordBuilder(BendOp::kType).byte(0).byte(0).byteTrack(1, 0, kEarly).byteTrack(1, 0, kLate).bytes()},
        {"TaperOp, track 3 only", RecordBuilder(TaperOp::kType).byte(0).byte(0).byteTrack(1, 0, kEarly).byteTrack(1, 0, kLate).bytes()},
        {"SpikesOp, track 2 only", RecordBuilder(SpikesOp::kType).byte(0).byteTrack(1, 0, kEarly).byteTrack(1, 0, kLate).bytes()},
        {"SquashOp", RecordBuilder(SquashOp::kType).byte(0).byte(0).byteTrack(1, 0, kLate).bytes()},
        {"TwistOp", RecordBuilder(TwistOp::kType).byte(0).byte(0).wordTrack(1, 0, {1280, 0, 1920, 0}).bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Operator> op = read(c.record);
        ASSERT_TRUE(op);
        // Only the late track is active at 25, and nothing is active at 15 (between the two
        // ranges) or at 35 (after both), so the result follows whichever listed track is active.
        EXPECT_FALSE(op->changesAt(15.0f));
        EXPECT_TRUE(op->changesAt(25.0f));
        EXPECT_FALSE(op->changesAt(35.0f));
    }
}

TEST_F(OperatorModel, NodeAnimatorReadsVectorKeys) {
    // Two vector keys at 0 and 10; read as scalar keys, key 1 would be the
    // float at index 2 (100), which must not count.
    const std::vector<std::int16_t> words{0, 1, 6400, 3, 640, 4, 5, 6};
    std::unique_ptr<Operator> op =
        read(RecordBuilder(NodeAnimatorOp::kType).byte(0).wordTrack(1, 0, words).wordTrack(1, 0, words)
                 .wordTrack(1, 0, words).byte(0).bytes());
    ASSERT_TRUE(op);
    // A change is reported at the last key's time, 10, but not at 50. After the last key,
    // trackVector holds that key's words divided by 64.
    EXPECT_TRUE(op->changesAt(10.0f));
    EXPECT_FALSE(op->changesAt(50.0f));
    EXPECT_EQ(op->trackVector(1, 50.0f), (Vec3{4.0f / 64, 5.0f / 64, 6.0f / 64}));
}

TEST_F(OperatorModel, ParamStoreSizes) {
    std::unique_ptr<Operator> op(createOperator(TextOp::kType));
    const Bytes three{1, 2, 3};
    op->setParam(1, three.data(), 3);
    const std::uint8_t* before = op->paramBytes(1);
    const Bytes other{7, 8, 9};
    // TextOp's parameter 1 is the blob, and a value of the same size is copied into the existing
    // buffer, so the pointer stays the same.
    op->setParam(1, other.data(), 3);  // same size: same buffer
    EXPECT_EQ(op->paramBytes(1), before);
    EXPECT_EQ(paramOf(*op, 1), other);

    // resizeParam keeps paramSizes and the buffer length equal, keeps the leading bytes when it
    // grows, and cuts off the tail when it shrinks.
    op->resizeParam(1, 5);  // grows, keeping the leading bytes
    EXPECT_EQ(op->paramSizes[1], 5);
    EXPECT_EQ(op->paramData[1].size(), 5u);
    EXPECT_EQ(Bytes(op->paramData[1].begin(), op->paramData[1].begin() + 3), other);
    op->resizeParam(1, 2);  // shrinks to exactly two
    EXPECT_EQ(paramOf(*op, 1), (Bytes{7, 8}));
    EXPECT_EQ(op->paramSizes[1], 2);
}

TEST_F(OperatorModel, BadParamIndexIsHarmless) {
    std::unique_ptr<Operator> op(createOperator(FlipOp::kType));
    const Bytes value{9};
    // FlipOp has a single parameter, so indices 3 and -1 are out of range. The setters do nothing
    // there, and the getters return 0, null, 0.0 and false.
    op->setParam(3, value.data(), 1);
    op->resizeParam(-1, 4);
    EXPECT_EQ(op->paramByte(3), 0);
    EXPECT_EQ(op->paramBytes(3), nullptr);
    EXPECT_EQ(op->trackScalar(3, 1.0f), 0.0f);
    EXPECT_FALSE(op->trackActive(3, 1.0f));
    op->resizeParam(0, 0);  // an empty buffer has no first byte
    EXPECT_EQ(op->paramByte(0), 0);
}

}  // namespace
}  // namespace zemb::test
