// ObjectStack: prime records each modifier's input; update re-runs from the
// first modifier that changes, restoring its input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/object_stack.h"
#include "mesh/topology.h"
#include "support/mesh_test_support.h"
#include "ops/operator_classes.h"

namespace zemb {
namespace {

using test::makeOp;
using test::SceneScope;
using test::setByte;

// Adds `delta` to x of every vertex of slot 0 and logs its runs; changes while
// t lies in [from, to]. With `count` > 0 it also resizes the mesh to count.
class FakeModifier final : public Operator {
public:
    FakeModifier(std::vector<std::string>& log, std::string name, float delta, float from = -1, float to = -2,
                 int count = 0)
        : count(count), log_(log), name_(std::move(name)), delta_(delta), from_(from), to_(to) {
        category = kMeshModifier;
    }
    int outputIndex() const override { return 0; }
    bool changesAt(float t) const override { return t >= from_ && t <= to_; }
    void execute(float) override {
        log_.push_back(name_);
        MeshNode* node = currentMeshNode(0);
        if (!node) return;
        if (count > 0) node->resize(count);
        for (MeshVertex& v : node->vertices) v.x += delta_;
    }

    int count;  // vertex count to resize to, when above 0

private:
    std::vector<std::string>& log_;
    std::string name_;
    float delta_, from_, to_;
};

// A box generator that has made its node in slot 0, and a stack for it.
struct StackFixture {
    SceneScope scene;
    std::unique_ptr<BoxMeshOp> box = makeOp<BoxMeshOp>();
    std::vector<std::string> log;
    std::unique_ptr<ObjectStack> stack;

    StackFixture() {
        for (int i = 0; i < 3; ++i) setByte(*box, i, 10);
        setByte(*box, 3, 0);
        box->execute(0);
        stack = std::make_unique<ObjectStack>(box->outputIndex(), box.get());
    }
    MeshNode& node() { return test::meshAt(scene.table, 0); }
    float x0() { return node().vertices[0].x; }
};

TEST(ObjectStack, PrimeRecordsEachModifiersInput) {
    StackFixture f;
    f.stack->append(new FakeModifier(f.log, "a", 1));
    auto* subdivide = makeOp<SubdivideOp>().release();
    setByte(*subdivide, 0, 0);
    setByte(*subdivide, 1, 1);
    f.stack->append(subdivide);
    f.stack->append(new FakeModifier(f.log, "b", 10));
    EXPECT_EQ(f.stack->modifierCount, 3);
    EXPECT_EQ(f.stack->entries[0].snapshot, nullptr);
    f.node().vertices[0].x = 99;  // the generator runs again and rebuilds the cube
    f.stack->prime();
    EXPECT_EQ(f.log, (std::vector<std::string>{"a", "b"}));
    ASSERT_NE(f.stack->entries[2].snapshot, nullptr);
    EXPECT_EQ(f.stack->entries[0].snapshot->vertexCount, 36);
    EXPECT_EQ(f.stack->entries[0].snapshot->vertices[0].x, -1);
    EXPECT_EQ(f.stack->entries[1].snapshot->vertices[0].x, 0);
    EXPECT_EQ(f.stack->entries[2].snapshot->vertexCount, 144);
    EXPECT_EQ(f.stack->entries[2].snapshot->vertices[0].x, 0);
    EXPECT_EQ(f.node().vertexCount, 144);
    EXPECT_EQ(f.x0(), 10);
}

TEST(ObjectStack, UpdateRestartsAtTheFirstChangingModifier) {
    StackFixture f;
    f.stack->append(new FakeModifier(f.log, "m0", 1));
    f.stack->append(new FakeModifier(f.log, "m1", 10));
    f.stack->append(new FakeModifier(f.log, "m2", 100, 1, 2));
    f.stack->append(new FakeModifier(f.log, "m3", 1000));
    f.stack->prime();
    EXPECT_EQ(f.x0(), 1110);
    f.log.clear();

    f.stack->update(5);  // nothing changes: nothing runs, nothing is touched
    EXPECT_TRUE(f.log.empty());
    EXPECT_EQ(f.x0(), 1110);

    for (int frame = 0; frame < 3; ++frame) f.stack->update(1.5f);  // no accumulation over frames
    EXPECT_EQ(f.log, (std::vector<std::string>{"m2", "m3", "m2", "m3", "m2", "m3"}));
    EXPECT_EQ(f.x0(), 1110);
    EXPECT_EQ(f.stack->entries[3].snapshot->vertices[0].x, 110);
}

TEST(ObjectStack, LaterSnapshotsFollowAChangedVertexCount) {
    StackFixture f;
    auto* grow = new FakeModifier(f.log, "grow", 0, 1, 2, 72);
    f.stack->append(grow);
    f.stack->append(new FakeModifier(f.log, "after", 1));
    f.stack->prime();
    EXPECT_EQ(f.stack->entries[1].snapshot->vertexCount, 72);
    grow->count = 144;  // this frame the re-run modifier makes more vertices
    f.stack->update(1);
    EXPECT_EQ(f.node().vertexCount, 144);
    EXPECT_EQ(f.stack->entries[0].snapshot->vertexCount, 36);
    EXPECT_EQ(f.stack->entries[1].snapshot->vertexCount, 144);
    EXPECT_EQ(f.stack->entries[1].snapshot->vertices.size(), 144u);
}

TEST(ObjectStack, AChangingGeneratorRerunsEveryModifier) {
    StackFixture f;
    auto fresh = makeOp<BoxMeshOp>();  // resultHandle -1: changes, and makes a node of its own
    for (int i = 0; i < 4; ++i) setByte(*fresh, i, 10);
    setByte(*fresh, 3, 0);
    ObjectStack stack(0, fresh.get());
    stack.append(new FakeModifier(f.log, "m0", 1));
    stack.update(0);
    EXPECT_EQ(f.log, (std::vector<std::string>{"m0"}));
    ASSERT_NE(stack.entries[0].snapshot, nullptr);
}

TEST(ObjectStack, RestoringAfterAnIndexedResultGivesAnUnindexedMesh) {
    StackFixture f;
    auto* spikes = makeOp<SpikesOp>().release();
    setByte(*spikes, 0, 0);
    test::setScalarTrack(*spikes, 1, 0.5f);
    test::setScalarTrack(*spikes, 2, 0.05f);  // spacing 0: the mesh stays indexed
    f.stack->append(spikes);
    f.stack->append(new FakeModifier(f.log, "late", 1, 1, 2));
    f.stack->prime();
    EXPECT_EQ(f.node().indexCount, 36);
    EXPECT_EQ(f.stack->entries[1].snapshot->vertexCount, 36);  // recorded as corners
    f.stack->update(1.5f);
    EXPECT_EQ(f.node().indexCount, 0);
    EXPECT_EQ(f.node().indexBufferCount, 0);
    EXPECT_EQ(f.node().vertexCount, 36);
    EXPECT_EQ(f.x0(), 0);  // -1 + 1
}

TEST(ObjectStack, AppendRefusesPastTheLimit) {
    std::vector<std::string> log;
    ObjectStack stack(0, nullptr);
    for (int i = 0; i < ObjectStack::kMaxModifiers; ++i) ASSERT_TRUE(stack.append(new FakeModifier(log, "m", 0)));
    FakeModifier extra(log, "extra", 0);
    EXPECT_FALSE(stack.append(&extra));
    EXPECT_EQ(stack.modifierCount, 256);
}

TEST(ObjectStack, WithoutAMeshNodeModifiersStillRun) {
    SceneScope scene;
    std::vector<std::string> log;
    ObjectStack stack(-1, nullptr);
    stack.append(new FakeModifier(log, "m", 1, 0, 1));
    stack.prime();
    stack.update(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"m", "m"}));
}

}  // namespace
}  // namespace zemb
