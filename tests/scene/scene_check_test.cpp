// checkScene: every kind of problem an author can make, with its offset.
#include <gtest/gtest.h>

#include "content/registry/register_operators.h"
#include "scene/scene_check.h"
#include "support/scene_stream.h"

namespace zemb::test {
namespace {

struct CheckTest : ::testing::Test {
    // Every operator class is registered before each test. This lets the checker recognise
    // operator type bytes and name the classes in its messages.
    void SetUp() override { registerAllOperators(); }
    static std::vector<SceneProblem> check(const Bytes& b) { return checkScene(b.data(), b.size()); }
};

// Makes a 10 x 10 x 10 box object with no modifiers or animators that uses material `material`.
ObjectSpec box(int material = 0) { return ObjectSpec{boxOp(10, 10, 10, 0), {}, {}, material}; }

MaterialSpec withStages(std::vector<StageSpec> stages) {
    MaterialSpec m;
    m.stages = std::move(stages);
    return m;
}

TEST_F(CheckTest, SoundStreamHasNoProblem) {
    const Bytes stream = sceneStream(
        {withStages({StageSpec{}, StageSpec{7, 4, 1, 3, 1, 9}})},
        {cameraObject(0, 5), ObjectSpec{boxOp(10, 10, 10, 1), {twistOp(1, 1, {{0, 0}, {10, 3}}), flipOp(1)}, {}, 0},
         ObjectSpec{instancerOp({1, 3, 1, 2, 2, 2, 0, 0, 0, 0, 0}), {}, {}, -1},
         ObjectSpec{lightOp(0, {255, 255, 255}, {0, 0, 0}, {{0, 10}}), {}, {}, -1}});
    const auto problems = check(stream);
    // Every problem reported for a well-formed stream becomes a failure of its own, showing its
    // text.
    for (const auto& p : problems) ADD_FAILURE() << problemText(p);
}

TEST_F(CheckTest, EachProblemIsFoundWithItsOffset) {
    struct Case {
        const char* name;
        Bytes stream;
        std::string fragment;
        // Where an offset is given, it is measured in bytes from the start of the stream.
        long offset;  // -1: not checked
    };
    MaterialSpec blend4;
    blend4.blend = 4;
    // That is 65 default materials, one more than the 64 that a scene record keeps.
    std::vector<MaterialSpec> many(65);
    Bytes trailing = sceneStream({}, {cameraObject(0, 5)});
    trailing.push_back(0);
    Bytes twoTrailing = trailing;
    twoTrailing.push_back(0);
    Bytes unknown = sceneStream({}, {cameraObject(0, 5)});
    unknown[1] = 2;
    // Byte 1 is raised so that the object count covers the appended type 99 object. Its offset is
    // size - 3, the position of that type byte.
    unknown.insert(unknown.end(), {99, 0, 0});

    // With one material, the record starts at offset 1, after the count byte. Byte 22 of the
    // record is the blend mode, byte 23 (offset 24) is the stage count, and stage records start at
    // 25. So colour operation, address v and texture sit at 25, 25 + 3 and 25 + 5.
    const std::vector<Case> cases = {
        {"no camera", sceneStream({MaterialSpec{}}, {box()}), "no camera", 0},
        {"65 materials", sceneStream(many, {cameraObject(0, 5)}), "65 materials", 0},
        {"4 stages", sceneStream({withStages({{}, {}, {}, {}})}, {cameraObject(0, 5)}), "4 stage records", 24},
        {"texture 10", sceneStream({withStages({StageSpec{4, 0, 1, 1, 0, 10}})}, {cameraObject(0, 5)}),
         "texture number 10", 25 + 5},
        {"colour op 0", sceneStream({withStages({StageSpec{0, 0, 1, 1, 0, 0}})}, {cameraObject(0, 5)}),
         "colour operation 0", 25},
        {"address 9", sceneStream({withStages({StageSpec{4, 0, 1, 9, 0, 0}})}, {cameraObject(0, 5)}),
         "address mode 9 for v", 25 + 3},
        {"blend 4", sceneStream({blend4}, {cameraObject(0, 5)}), "blend mode 4", 1 + 22},
        {"modifier as generator", sceneStream({MaterialSpec{}}, {cameraObject(0, 5), ObjectSpec{flipOp(0), {}, {}, -1}}),
         "FlipOp is a mesh modifier, not a mesh generator or scene object", -1},
        {"generator as modifier",
         sceneStream({MaterialSpec{}}, {cameraObject(0, 5), ObjectSpec{boxOp(1, 1, 1, 0), {boxOp(1, 1, 1, 0)}, {}, 0}}),
         "BoxMeshOp is a mesh generator, not a mesh modifier", -1},
        {"modifier elsewhere",
         sceneStream({MaterialSpec{}}, {cameraObject(0, 5), ObjectSpec{boxOp(1, 1, 1, 0), {flipOp(0)}, {}, 0}}),
         "targets slot 0, not its object's mesh in slot 1", -1},
        {"animated node missing",
         sceneStream({}, {ObjectSpec{cameraOp(), {}, {animatorOp(9, {{0, 0}}, {{0, 0}}, {{0, 1, 1, 1}})}, -1}}),
         "node slot 9 holds no node", -1},
        {"parent missing",
         sceneStream({}, {ObjectSpec{cameraOp(), {}, {animatorOp(0, {{0, 0}}, {{0, 0}}, {{0, 1, 1, 1}}, 7)}, -1}}),
         "parent slot 7 holds no node", -1},
        {"material number", sceneStream({MaterialSpec{}}, {cameraObject(0, 5), box(2)}), "material number 2", -1},
        {"instance source", sceneStream({}, {cameraObject(0, 5), ObjectSpec{instancerOp({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}), {}, {}, -1}}),
         "source slot 0 holds no mesh", -1},
        {"copy source later", sceneStream({MaterialSpec{}}, {cameraObject(0, 5), ObjectSpec{{19, 2}, {}, {}, 0}, box()}),
         "CopyMeshOp source slot 2", -1},
        {"keys out of order",
         sceneStream({MaterialSpec{}}, {cameraObject(0, 5), ObjectSpec{boxOp(1, 1, 1, 0), {twistOp(1, 0, {{5, 0}, {2, 1}})}, {}, 0}}),
         "key 1 does not come after key 0", -1},
        {"missing keys",
         [] {
             // Type 22 is the twist modifier on slot 1 with axis 0. The box takes slot 1 because
             // the camera holds slot 0.
             Bytes twist{22, 1, 0};
             putWord(twist, 2 + 4);  // one scalar key
             twist.insert(twist.end(), {3, 0});  // but the last-key byte announces four
             putWord(twist, 0);
             putWord(twist, 64);
             return sceneStream({MaterialSpec{}}, {cameraObject(0, 5), ObjectSpec{boxOp(1, 1, 1, 0), {twist}, {}, 0}});
         }(),
         "announces 4 keys but holds 1", -1},
        {"material byte missing",
         [] {
             Bytes b = sceneStream({MaterialSpec{}}, {cameraObject(0, 5), box()});
             // The last byte of this stream is the box object's material number, so removing it
             // leaves object 1 without one.
             b.pop_back();
             return b;
         }(),
         "object 1 material number missing", -1},
        {"twist axis", sceneStream({MaterialSpec{}}, {cameraObject(0, 5), ObjectSpec{boxOp(1, 1, 1, 0), {twistOp(1, 3, {{0, 0}})}, {}, 0}}),
         "TwistOp axis 3 is not 0..2", -1},
        {"map mode", sceneStream({MaterialSpec{}}, {cameraObject(0, 5), ObjectSpec{boxOp(1, 1, 1, 0), {{24, 1, 4, 32, 32, 128, 128}}, {}, 0}}),
         "MapTexCoordsOp mode 4", -1},
        {"taper axis", sceneStream({MaterialSpec{}}, {cameraObject(0, 5), ObjectSpec{boxOp(1, 1, 1, 0), {{26, 1, 7, 5, 0, 0, 0, 0, 0, 255, 5, 0, 0, 0, 0, 0, 128}}, {}, 0}}),
         "TaperOp flags 7 name axis 3", -1},
        {"trailing", trailing, "1 byte after the last object", static_cast<long>(trailing.size() - 1)},
        {"two trailing", twoTrailing, "2 bytes after the last object", static_cast<long>(twoTrailing.size() - 2)},
        {"unknown type", unknown, "object 1 generator", static_cast<long>(unknown.size() - 3)},
        {"empty", Bytes{}, "material count missing", 0},
    };
    // A case passes when any reported problem contains its fragment; other problems may be
    // reported alongside it. The offset is compared on every matching problem.
    for (const Case& c : cases) {
        const auto problems = check(c.stream);
        bool found = false;
        for (const auto& p : problems)
            if (p.message.find(c.fragment) != std::string::npos) {
                found = true;
                if (c.offset >= 0) {
                    EXPECT_EQ(static_cast<long>(p.offset), c.offset) << c.name;
                }
            }
        // When no message matches, the first problem is shown, or "none" if there were none.
        EXPECT_TRUE(found) << c.name << ": no problem mentions '" << c.fragment << "'; got "
                           << (problems.empty() ? std::string("none") : problemText(problems[0]));
    }
}

TEST_F(CheckTest, EveryShortenedStreamReportsAProblem) {
    const Bytes full = sceneStream({withStages({StageSpec{}})},
                                   {cameraObject(0, 5), ObjectSpec{boxOp(10, 10, 10, 1), {twistOp(1, 1, {{0, 0}, {10, 3}})}, {}, 0}});
    // The full stream must be clean, so that every problem found below comes from truncation. The
    // loop includes n = 0, the empty stream.
    ASSERT_TRUE(check(full).empty());
    for (size_t n = 0; n < full.size(); ++n)
        EXPECT_FALSE(check(Bytes(full.begin(), full.begin() + static_cast<long>(n))).empty()) << n;
}

}  // namespace
}  // namespace zemb::test
