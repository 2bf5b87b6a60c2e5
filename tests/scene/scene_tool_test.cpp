// zembtool scene check / dump / render.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "support/scene_stream.h"
#include "support/run_command.h"

namespace zemb::test {
namespace {

// The file name is prefixed with "scene_tool_" inside the build directory, and writing the same
// name again overwrites it, as the "r.bin" cases below do. The stream is closed when `out` is
// destroyed at return, so the file is complete before the tool reads it.
std::string writeTemp(const std::string& name, const Bytes& bytes) {
    const std::string path = std::string(ZEMB_BINARY_DIR) + "/scene_tool_" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    return path;
}

// Arguments are pasted unquoted into a shell command line, so paths and values must hold no spaces
// or shell characters.
CommandResult scene(const std::string& args) { return runCommand(builtProgram("zembtool") + " scene " + args); }

// The scene check accepts. The camera object sits at node slot 0. The box has twist on slot 1 and
// material 0. The instancer has material -1, so no material byte is written for it.
Bytes soundScene() {
    MaterialSpec m;
    // The fields are, in order: colorOp 4, source 2, addressU 1, addressV 1, alpha 0, texture 3.
    // DumpPrintsTheBuiltScene reads texture 3 and texCoordIndex 0x10000 back from this stage.
    m.stages = {StageSpec{4, 2, 1, 1, 0, 3}};
    m.blend = 3;
    m.opacity = 127;
    return sceneStream({m}, {cameraObject(0, 5),
                             ObjectSpec{boxOp(10, 20, 30, 1), {twistOp(1, 1, {{0, 0}, {10, 3}})}, {}, 0},
                             ObjectSpec{instancerOp({1, 2, 1, 2, 2, 2, 0, 0, 0, 0, 0}), {}, {}, -1}});
}

TEST(SceneTool, CheckAcceptsASoundStream) {
    // soundScene is built the same way each time, so the second call at the size check yields the
    // same length as the file written here.
    const CommandResult r = scene("check " + writeTemp("sound.bin", soundScene()));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_TRUE(json["problems"].empty());
    EXPECT_EQ(json["bytes"], soundScene().size());
}

TEST(SceneTool, CheckListsEveryProblemWithItsOffset) {
    // Material number 4 of 1, and an animator on a slot that does not exist.
    const Bytes bad = sceneStream(
        {MaterialSpec{}}, {ObjectSpec{cameraOp(), {}, {animatorOp(9, {{0, 0}}, {{0, 0}}, {{0, 1, 1, 1}})}, -1},
                           ObjectSpec{boxOp(1, 1, 1, 0), {}, {}, 4}});
    // The stream holds one material, so material number 4 is out of range. Slot 9 is never filled
    // by any object.
    const CommandResult r = scene("check " + writeTemp("bad.bin", bad));
    EXPECT_EQ(r.exitCode, 2);
    const auto json = nlohmann::json::parse(r.out);
    ASSERT_EQ(json["problems"].size(), 2u) << r.out;
    // The last object's material byte is the final byte of the stream, so its offset is size - 1.
    // The test expects this problem first in the list, ahead of the animator problem.
    EXPECT_EQ(json["problems"][0]["offset"], bad.size() - 1);
    EXPECT_NE(r.err.find("offset " + std::to_string(bad.size() - 1) + ": object 1 material number 4"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("node slot 9 holds no node"), std::string::npos) << r.err;
}

TEST(SceneTool, CheckPrintsTheFirstTwentyProblemsThenHowManyMore) {
    // 25 objects whose material number does not exist: 25 problems.
    std::vector<ObjectSpec> objects{cameraObject(0, 5)};
    // Every box names material 7 while only one material exists. The camera object writes no
    // material byte, so it adds no problem.
    for (int i = 0; i < 25; ++i) objects.push_back(ObjectSpec{boxOp(1, 1, 1, 0), {}, {}, 7});
    const CommandResult r = scene("check " + writeTemp("many.bin", sceneStream({MaterialSpec{}}, objects)));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(nlohmann::json::parse(r.out)["problems"].size(), 25u) << "the JSON keeps them all";
    // Twenty problem lines plus one "and 5 more" line give 21 newlines on standard error, while
    // the JSON on standard output keeps all 25.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 21) << r.err;
    EXPECT_NE(r.err.find(": and 5 more\n"), std::string::npos) << r.err;
}

TEST(SceneTool, CheckAndDumpPrintOneLineUnlessPretty) {
    const std::string file = writeTemp("lines.bin", soundScene());
    for (const char* action : {"check ", "dump "}) {
        CommandResult r = scene(action + file);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // One-line output means the only newline is the last character. With --pretty there must
        // be more than three newlines, yet both outputs must parse to equal JSON.
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << action;
        const CommandResult pretty = scene(action + file + " --pretty");
        ASSERT_EQ(pretty.exitCode, 0) << pretty.err;
        EXPECT_GT(std::count(pretty.out.begin(), pretty.out.end(), '\n'), 3) << action;
        EXPECT_EQ(nlohmann::json::parse(pretty.out), nlohmann::json::parse(r.out)) << action;
    }
}

TEST(SceneTool, DumpPrintsTheBuiltScene) {
    const CommandResult r = scene("dump " + writeTemp("dump.bin", soundScene()));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    ASSERT_EQ(json["materials"].size(), 1u);
    EXPECT_EQ(json["materials"][0]["blendMode"], 3);
    EXPECT_EQ(json["materials"][0]["stages"][0]["texCoordIndex"], 0x10000);
    EXPECT_EQ(json["materials"][0]["stages"][0]["texture"], 3);
    ASSERT_EQ(json["objects"].size(), 3u);
    EXPECT_EQ(json["objects"][0]["generator"]["class"], "CameraOp");
    EXPECT_EQ(json["objects"][0]["node"]["kind"], "camera");
    EXPECT_EQ(json["objects"][0]["animators"][0]["class"], "NodeAnimatorOp");
    const auto& box = json["objects"][1];
    // The generator params are the four bytes after the box record's class byte: sizes 10, 20, 30
    // and levels 1.
    EXPECT_EQ(box["generator"]["params"], nlohmann::json::parse("[10,20,30,1]"));
    EXPECT_EQ(box["node"]["kind"], "mesh");
    EXPECT_EQ(box["node"]["slot"], 1);
    EXPECT_EQ(box["node"]["vertexCount"], 144);
    EXPECT_EQ(box["node"]["material"], 0);
    EXPECT_EQ(box["modifiers"][0]["class"], "TwistOp");
    // The key times and values were written as stream words (value * 64) and come back in stream
    // units, so [10,3] returns as given.
    EXPECT_EQ(box["modifiers"][0]["params"][2]["keys"], nlohmann::json::parse("[[0,0],[10,3]]"));
    EXPECT_EQ(json["objects"][2]["node"]["instanceCount"], 2);
    // Three nodes: the camera, the box mesh and the instancer.
    EXPECT_EQ(json["nodeCount"], 3);
}

TEST(SceneTool, BadInputIsOneClearLine) {
    struct Case {
        std::string args;
        std::string fragment;
    };
    // Each case must fail with exit code 2 and a standard-error line containing its fragment.
    const Case cases[] = {
        {"", "usage"},
        {"frobnicate x", "unknown action"},
        {"check /no/such/file", "cannot read"},
        {"dump " + writeTemp("short.bin", Bytes{1, 0, 0}), "stream ends early"},
        // Without --textures the embedded groups are used; both sources at once is the error.
        {"render " + writeTemp("r.bin", soundScene()) + " --time 1 --content d --textures a b c d --out x.png",
         "--textures and --content"},
        {"render " + writeTemp("r.bin", soundScene()) + " --time 1 --out x.jpg", ".png"},
        {"sheet " + writeTemp("r.bin", soundScene()) + " --times 0,x --out s.png", "--times"},
        {"render " + writeTemp("r.bin", soundScene()) + " --textures a b", "four texture group files"},
        {"render " + writeTemp("r.bin", soundScene()) + " --textures a b c d --out x.jpg", ".png"},
        {"check " + writeTemp("r.bin", soundScene()) + " --bogus", "unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        const CommandResult r = scene(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.err.find(c.fragment), std::string::npos) << c.args << ": " << r.err;
    }
    // --help alone is the one non-error run in this test.
    EXPECT_EQ(scene("--help").exitCode, 0);
}

TEST(SceneTool, RenderWritesAFramePng) {
    // Four groups of one plasma each, keeping slot 0: textures 0 to 3.
    const Bytes group{1, 0, 0, 2, 0x80, 0x3C, 0x8C, 0x8C, 1, 0};
    std::string groups;
    // The same group bytes go into four files. Each path is appended after a space so the list
    // follows --textures.
    for (int g = 0; g < 4; ++g) groups += " " + writeTemp("group" + std::to_string(g) + ".bin", group);
    const std::string out = std::string(ZEMB_BINARY_DIR) + "/scene_tool_frame.png";
    // Any frame from an earlier run is removed, so the signature check below reads only this run's
    // output.
    std::remove(out.c_str());
    const CommandResult r =
        scene("render " + writeTemp("render.bin", soundScene()) + " --textures" + groups + " --time 2 --out " + out);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["width"], 640);
    EXPECT_EQ(json["height"], 480);
    std::ifstream png(out, std::ios::binary);
    char signature[8] = {};
    png.read(signature, 8);
    // Bytes 1 to 3 of the PNG signature spell "PNG"; byte 0 is not ASCII.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");

    // The scene has one camera: camera 1 does not exist.
    const std::string none = std::string(ZEMB_BINARY_DIR) + "/scene_tool_no_camera.png";
    // The file is removed first so the check below cannot be satisfied by an earlier run's file.
    std::remove(none.c_str());
    const CommandResult missing =
        scene("render " + writeTemp("render.bin", soundScene()) + " --textures" + groups + " --camera 1 --out " + none);
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("no camera 1: the scene has 1 camera"), std::string::npos) << missing.err;
    // A failed render must not leave an output file behind.
    EXPECT_FALSE(std::ifstream(none).good());
}

}  // namespace
}  // namespace zemb::test
