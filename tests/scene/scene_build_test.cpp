// The scene builder: material and stage records, object framing (the material
// byte only for mesh nodes), stacks, and streams that end early.
#include <gtest/gtest.h>

#include "mesh/mesh_node.h"
#include "ops/factory.h"
#include "ops/operator_classes.h"
#include "nodes/scene_table.h"
#include "scene/scene_builder.h"
#include "support/scene_fixture.h"
#include "support/scene_stream.h"

namespace zemb::test {
namespace {

class SceneBuildTest : public SceneFixture {
protected:
    // Stores a copy of the stream in stream_ and points the SceneStream at that copy, so the bytes
    // belong to the fixture. `part` selects the scene record; it defaults to record 0. Callers
    // treat an empty result as success. A failed build returns text that begins with "offset ".
    std::string build(const Bytes& stream, int part = 0) {
        stream_ = stream;
        return buildScene(*sceneRecord(part), SceneStream{stream_.data(), stream_.size()});
    }
    SceneRecord& record(int part = 0) { return *sceneRecord(part); }

    Bytes stream_;
};

// The camera's material number is -1, so sceneStream writes no material byte for it. The builder
// must therefore not read one. The camera takes node slot 0 and the box takes slot 1. Building
// also makes this record's table the current scene.
TEST_F(SceneBuildTest, CameraHasNoMaterialByte) {
    // A camera, then a box with material 1: the byte after the camera's
    // animator count is the box's generator type.
    const Bytes stream = sceneStream({MaterialSpec{}, MaterialSpec{}},
                                     {ObjectSpec{cameraOp(), {}, {}, -1}, ObjectSpec{boxOp(10, 10, 10, 0), {}, {}, 1}});
    ASSERT_EQ(build(stream), "");
    EXPECT_EQ(record().objectCount, 2);
    EXPECT_EQ(record().table->count, 2);
    EXPECT_EQ(record().table->node(0)->type(), kCameraNodeKind);
    MeshNode* box = currentMeshNode(1);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->material, record().material(1));
    EXPECT_EQ(currentScene(), record().table.get());
}

// Colours are given as {a, r, g, b}, and each byte maps to a unit value, so 255 becomes 1.0. For
// example, diffuse {0, 187, 255, 255} gives a = 0, r = 187 * kByteToUnit, and g = b = 1. An
// opacity of 127 lands in the top byte of the texture factor, giving 0x7F000000, with the other
// bytes at 0.
TEST_F(SceneBuildTest, MaterialRecordFields) {
    MaterialSpec m;
    m.diffuse = {0, 187, 255, 255};
    m.emissive = {255, 0, 51, 0};
    m.power = 12.5f;
    m.wireframe = 9;
    m.opacity = 127;
    m.blend = 3;
    // Reading the expectations below, the StageSpec fields run as: colour operation, coordinate
    // source, an unchecked byte, address mode for v, texture-alpha flag, texture number. So source
    // 4 gives the reflection vector and source 2 gives the camera-space normal.
    m.stages = {StageSpec{7, 4, 1, 3, 0, 2}, StageSpec{4, 2, 1, 1, 1, 5}};
    ASSERT_EQ(build(sceneStream({m}, {cameraObject(0, 5)})), "");
    const Material& built = *record().material(0);
    EXPECT_EQ(built.d3dMaterial.Diffuse.a, 0.0f);
    EXPECT_EQ(built.d3dMaterial.Diffuse.r, 187 * kByteToUnit);
    EXPECT_EQ(built.d3dMaterial.Diffuse.g, 1.0f);
    EXPECT_EQ(built.d3dMaterial.Diffuse.b, 1.0f);
    EXPECT_EQ(built.d3dMaterial.Emissive.a, 1.0f);
    EXPECT_EQ(built.d3dMaterial.Emissive.g, 51 * kByteToUnit);
    EXPECT_EQ(built.d3dMaterial.Power, 12.5f);
    EXPECT_EQ(built.flags, kWireframeFlag);
    EXPECT_EQ(textureFactorFor(built.opacity), 0x7F000000u);
    EXPECT_EQ(built.blendMode, 3);
    ASSERT_EQ(built.stageCount, 2);
    // Byte 4 of the last stage record is stage 0's texture-alpha flag.
    EXPECT_EQ(built.stages[0].textureAlpha, 1u);
    EXPECT_EQ(built.stages[1].textureAlpha, 0u);
    EXPECT_EQ(built.stages[0].texture, 2);
    EXPECT_EQ(built.stages[0].colorOp, 7);
    EXPECT_EQ(built.stages[0].addressV, 3);
    EXPECT_EQ(built.stages[0].texCoordIndex, static_cast<int>(D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR));
    EXPECT_EQ(built.stages[1].texCoordIndex, static_cast<int>(D3DTSS_TCI_CAMERASPACENORMAL));
}

// Only sources 2, 3 and 4 pick a camera-space generated coordinate. Sources 0 and 1, and anything
// above 4 such as 5 or 255, give index 0.
TEST(SceneBuild, CoordinateSources) {
    const std::pair<int, DWORD> cases[] = {{0, 0},
                                           {1, 0},
                                           {2, D3DTSS_TCI_CAMERASPACENORMAL},
                                           {3, D3DTSS_TCI_CAMERASPACEPOSITION},
                                           {4, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR},
                                           {5, 0},
                                           {255, 0}};
    for (auto [source, index] : cases) EXPECT_EQ(texCoordIndexFor(source), static_cast<int>(index)) << source;
}

// A generator without parameters that counts its runs and makes a mesh node once.
struct CountingGenerator final : Operator {
    // The run count is shared by every instance, so each test that reads it sets it to 0 first.
    static inline int runs = 0;
    std::int32_t handle = -1;
    CountingGenerator() { category = kMeshGenerator; }
    int outputIndex() const override { return handle; }
    // The handle stays -1 until the first execute. So this reports a change only before its first
    // run, and outputIndex reports -1 until then.
    bool changesAt(float) const override { return handle == -1; }
    void execute(float) override {
        ++runs;
        // Only the first run adds a MeshNode, so later runs reuse the same slot.
        if (handle == -1) handle = currentScene()->add(new MeshNode());
    }
};

TEST_F(SceneBuildTest, ObjectWithoutModifiersRunsItsGeneratorTwice) {
    // Byte 15 in the stream is BoxMeshOp::kType, so that one-byte generator record now builds a
    // CountingGenerator, which takes no parameters. The stack's nodeIndex of 0 is the slot the
    // generator's first run created.
    registerOperatorClass(BoxMeshOp::kType, []() -> Operator* { return new CountingGenerator; });
    CountingGenerator::runs = 0;
    ASSERT_EQ(build(sceneStream({MaterialSpec{}}, {ObjectSpec{{15}, {}, {}, 0}})), "");
    EXPECT_EQ(CountingGenerator::runs, 2);
    EXPECT_EQ(record().objects[0].stack->modifierCount, 0);
    EXPECT_EQ(record().objects[0].stack->nodeIndex, 0);
}

// boxOp(10, 20, 30, 0) gives a box of scale (1, 2, 3). Each box has 36 vertices, which is 12
// triangles of 3 corners each. MeshVertex is laid out as position, normal, then the two texture
// coordinates.
TEST_F(SceneBuildTest, SnapshotsHoldEachModifiersInput) {
    ASSERT_EQ(build(sceneStream({MaterialSpec{}}, {ObjectSpec{boxOp(10, 20, 30, 0), {flipOp(0), flipOp(0)}, {}, 0}})),
              "");
    const ObjectStack& stack = *record().objects[0].stack;
    ASSERT_EQ(stack.modifierCount, 2);
    const MeshNode& node = *currentMeshNode(0);
    // Two flips give the generator's mesh back; the second flip's input is the flipped mesh.
    EXPECT_EQ(stack.entries[0].snapshot->vertices, node.vertices);
    EXPECT_EQ(stack.entries[1].snapshot->vertexCount, 36);
    // Snapshot 0: the box of scale (1, 2, 3), triangle 0 (-1, 1, 1), (1, 1, 1), (1, 1, -1) facing +y.
    const auto& box = stack.entries[0].snapshot->vertices;
    EXPECT_EQ(box[0], (MeshVertex{-1, 2, 3, 0, 1, 0, 0, 0}));
    EXPECT_EQ(box[2], (MeshVertex{1, 2, -3, 0, 1, 0, 0, 0}));
    // Snapshot 1: the same triangle flipped, corners 0 and 2 swapped, facing -y.
    const auto& flipped = stack.entries[1].snapshot->vertices;
    // A flip swaps corners 0 and 2 and negates the normal. So box[2] (1, 2, -3) becomes
    // flipped[0], box[0] (-1, 2, 3) becomes flipped[2], and corner 1 keeps its position.
    EXPECT_EQ(flipped[0], (MeshVertex{1, 2, -3, 0, -1, 0, 0, 0}));
    EXPECT_EQ(flipped[1], (MeshVertex{1, 2, 3, 0, -1, 0, 0, 0}));
    EXPECT_EQ(flipped[2], (MeshVertex{-1, 2, 3, 0, -1, 0, 0, 0}));
}

TEST_F(SceneBuildTest, MaterialNumberOutsideTheSceneLeavesNoMaterial) {
    // The build still succeeds when a material number has no entry; the node simply gets a null
    // material.
    ASSERT_EQ(build(sceneStream({MaterialSpec{}}, {ObjectSpec{boxOp(10, 10, 10, 0), {}, {}, 5}})), "");
    EXPECT_EQ(currentMeshNode(0)->material, nullptr);
}

// The record keeps 64 materials: a 64th is kept, a 65th is read past and dropped.
TEST_F(SceneBuildTest, MaterialTableAtAndPastItsSize) {
    struct Case {
        int materials;
        int kept;
    } cases[] = {{64, 64}, {65, 64}};
    // Index 63 is the last slot in the table, so object 0 always finds the material with diffuse r
    // = 10. Index 64 never resolves. With 65 materials, the extra record must still be read in
    // full, otherwise the objects after it would be misread.
    for (const Case& c : cases) {
        std::vector<MaterialSpec> materials(static_cast<std::size_t>(c.materials));
        materials[63].diffuse = {255, 10, 20, 30};
        if (c.materials > 64) materials[64].diffuse = {255, 40, 50, 60};
        ASSERT_EQ(build(sceneStream(materials, {ObjectSpec{boxOp(10, 10, 10, 0), {}, {}, 63},
                                                ObjectSpec{boxOp(10, 10, 10, 0), {}, {}, 64}})),
                  "")
            << c.materials;
        EXPECT_EQ(record().materialCount, c.kept) << c.materials;
        const Material* last = currentMeshNode(0)->material;
        ASSERT_NE(last, nullptr) << c.materials;
        EXPECT_EQ(last->d3dMaterial.Diffuse.r, 10 * kByteToUnit) << c.materials;
        EXPECT_EQ(currentMeshNode(1)->material, nullptr) << c.materials;  // number 64 is past the table
    }
}

TEST_F(SceneBuildTest, EveryShortenedStreamFailsCleanly) {
    MaterialSpec m;
    m.stages = {StageSpec{}};
    const Bytes full = sceneStream(
        {m}, {cameraObject(0, 5), ObjectSpec{boxOp(10, 10, 10, 1), {twistOp(1, 1, {{0, 0}, {10, 3}})}, {}, 0},
              ObjectSpec{lightOp(0, {255, 255, 255}, {0, 0, 0}, {{0, 10}}), {}, {}, -1}});
    ASSERT_EQ(build(full), "");
    // Every proper prefix is tried, from the empty stream up to one byte short. Each must fail
    // with a message that starts with "offset ", which is what rfind(..., 0) == 0 checks. The full
    // stream is built first, so any failure here comes only from truncation.
    for (size_t n = 0; n < full.size(); ++n) {
        const std::string error = build(Bytes(full.begin(), full.begin() + static_cast<long>(n)));
        EXPECT_EQ(error.rfind("offset ", 0), 0u) << "prefix of " << n << " bytes: " << error;
    }
}

TEST_F(SceneBuildTest, UnknownOperatorTypeStopsTheScene) {
    Bytes stream = sceneStream({}, {cameraObject(0, 5)});
    stream.insert(stream.end(), {99, 0});  // a second object of type 99 (object count patched below)
    // With no materials, byte 0 is the material count and byte 1 is the object count. Raising it
    // to 2 makes the builder read the appended type 99 as a second object.
    stream[1] = 2;
    const std::string error = build(stream);
    EXPECT_NE(error.find("offset"), std::string::npos) << error;
    // The camera built before the failure stays counted in the record.
    EXPECT_EQ(record().objectCount, 1);
}

TEST_F(SceneBuildTest, BuildScenesBuildsAllSixInPartOrder) {
    std::vector<Bytes> streams;
    std::array<SceneStream, kPartCount> table{};
    // Part p gets p + 1 boxes, so each record's objectCount shows which stream it was built from.
    for (int p = 0; p < kPartCount; ++p) {
        std::vector<ObjectSpec> objects;
        for (int i = 0; i <= p; ++i) objects.push_back(ObjectSpec{boxOp(10, 10, 10, 0), {}, {}, 0});
        streams.push_back(sceneStream({MaterialSpec{}}, objects));
    }
    // The table is filled in a second loop, after `streams` has stopped growing, so the data
    // pointers it takes are the final ones.
    for (int p = 0; p < kPartCount; ++p) table[p] = {streams[p].data(), streams[p].size()};
    EXPECT_EQ(buildScenes(table), "");
    for (int p = 0; p < kPartCount; ++p) EXPECT_EQ(sceneRecord(p)->objectCount, p + 1);
    // The last part built leaves its table as the current scene. A record index past the parts
    // yields nullptr.
    EXPECT_EQ(currentScene(), sceneRecord(5)->table.get());
    EXPECT_EQ(sceneRecord(6), nullptr);
}

}  // namespace
}  // namespace zemb::test
