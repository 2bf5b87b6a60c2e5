// zembtool mesh build: the object's mesh as the scene builder makes it, JSON
// and OBJ export, and one-line errors for bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

#include "scene/object_stack.h"
#include "content/registry/register_operators.h"
#include "support/mesh_test_support.h"
#include "ops/factory.h"
#include "ops/operator_classes.h"
#include "support/run_command.h"

namespace zemb {
namespace {

using test::runCommand;

// A box of scale 1 with 2 subdivision levels.
constexpr const char* kBox = "0f 0a 0a 0a 02";
// TwistOp on slot 0 about z, word track (0, 0) -> (10, 1.5).
constexpr const char* kTwist = "16 00 02 0a 00 01 00 0000 0000 8002 6000";

std::string tool() { return test::builtProgram("zembtool") + " mesh build "; }

// Per process: ctest runs the tests of this file in parallel processes.
std::string outPath(const std::string& name) {
    return testing::TempDir() + "zemb_mesh_" + std::to_string(::getpid()) + "_" + name;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

nlohmann::json buildJson(const std::string& args) {
    const std::string out = outPath("build.json");
    const auto result = runCommand(tool() + args + " --out " + out);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return nlohmann::json::parse(slurp(out));
}

TEST(MeshTool, JsonMatchesTheStackBuiltInProcess) {
    const nlohmann::json mesh = buildJson(std::string("'") + kBox + " 01 " + kTwist + "'");
    // The same object built here: generator, then the primed stack.
    registerAllOperators();
    test::SceneScope scene;
    const auto bytes = std::vector<std::uint8_t>{0x0f, 0x0a, 0x0a, 0x0a, 0x02};
    std::unique_ptr<Operator> box(readOperator(bytes.data(), bytes.data() + bytes.size()).op);
    box->execute(0);
    ObjectStack stack(box->outputIndex(), box.get());
    const std::vector<std::uint8_t> twist = {0x16, 0, 2, 0x0a, 0, 1, 0, 0, 0, 0, 0, 0x80, 0x02, 0x60, 0};
    stack.append(readOperator(twist.data(), twist.data() + twist.size()).op);
    stack.prime();
    const MeshNode& node = test::meshAt(scene.table, 0);

    ASSERT_EQ(mesh["vertexCount"], node.vertexCount);
    EXPECT_EQ(mesh["indexCount"], 0);
    EXPECT_TRUE(mesh["indices"].empty());
    for (int i = 0; i < node.vertexCount; ++i)
        for (int c = 0; c < 8; ++c)
            ASSERT_EQ(mesh["vertices"][i][c].get<float>(), node.vertices[i].component(c)) << i << "/" << c;
}

TEST(MeshTool, TimeAndDetailOptions) {
    const std::string object = std::string("'") + kBox + " 01 " + kTwist + "'";
    const nlohmann::json atZero = buildJson(object);
    const nlohmann::json atTen = buildJson(object + " --time 10");
    EXPECT_EQ(atZero["vertexCount"], 576);
    ASSERT_EQ(atTen["vertexCount"], 576);
    // At t = 0 the twist is 0: the plain cube surface. At t = 10 it is 1.5 about
    // z, growing from 0 at z = -1 to 1.5 at z = 1: each vertex turned by 1.5 (z + 1) / 2.
    for (int i = 0; i < 576; ++i) {
        const auto& a = atZero["vertices"][i];
        const float x = a[0].get<float>(), y = a[1].get<float>(), z = a[2].get<float>();
        EXPECT_EQ(std::fmax(std::fabs(x), std::fmax(std::fabs(y), std::fabs(z))), 1.0f) << i;
        const float angle = 1.5f * (z + 1) / 2;
        const auto& b = atTen["vertices"][i];
        EXPECT_NEAR(b[0].get<float>(), x * std::cos(angle) - y * std::sin(angle), 2e-3f) << i;
        EXPECT_NEAR(b[1].get<float>(), x * std::sin(angle) + y * std::cos(angle), 2e-3f) << i;
        EXPECT_EQ(b[2].get<float>(), z) << i;
    }
    EXPECT_EQ(buildJson("0f0a0a0a05")["vertexCount"], 36864);
    EXPECT_EQ(buildJson("0f0a0a0a05 --low-detail")["vertexCount"], 2304);
}

TEST(MeshTool, ObjExportAndACleanStandardOutput) {
    const std::string out = outPath("weld.obj");
    // Box, then WeldOp (limit 0.5): the weld's own line must not reach our output.
    const auto result = runCommand(tool() + "'0f 0a 0a 0a 00 01 1c 00 32' --out " + out);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "{\"out\":\"" + out + "\",\"vertexCount\":36,\"indexCount\":0}\n");
    std::istringstream obj(slurp(out));
    int v = 0, vt = 0, vn = 0, f = 0;
    for (std::string line; std::getline(obj, line);) {
        v += line.rfind("v ", 0) == 0;
        vt += line.rfind("vt ", 0) == 0;
        vn += line.rfind("vn ", 0) == 0;
        f += line.rfind("f ", 0) == 0;
    }
    EXPECT_EQ(v, 36);
    EXPECT_EQ(vt, 36);
    EXPECT_EQ(vn, 36);
    EXPECT_EQ(f, 12);
    EXPECT_NE(slurp(out).find("f 1/1/1 2/2/2 3/3/3\n"), std::string::npos);
}

TEST(MeshTool, ReadsRawBytesFromAFile) {
    const std::string in = outPath("box.bin");
    std::ofstream(in, std::ios::binary).write("\x11\x0a\x00\x64", 4);  // sphere, radius 1, 0 levels, blend 100/128
    EXPECT_EQ(buildJson("@" + in)["vertexCount"], 36);
}

TEST(MeshTool, BadInputGivesOneLineAndStatusTwo) {
    const std::string json = " --out " + outPath("bad.json");
    const std::string cases[] = {
        "zz" + json,                     // not hex
        "0f0" + json,                    // odd digits
        json,                            // no bytes
        "0f 0a" + json,                  // record runs past the end
        "ff" + json,                     // unknown type
        "21" + json,                     // a camera is not a mesh generator
        "0f0a0a0a00 01 0f0a0a0a00" + json,  // a generator where a modifier belongs
        "0f0a0a0a00 02 1900" + json,     // second modifier missing
        "0f0a0a0a00 00 19" + json,       // bytes after the last modifier
        "0f0a0a0a00",                    // no --out
        "0f0a0a0a00 --out x.txt",        // unknown output format
        "0f0a0a0a00 --time abc" + json,  // bad time
        "0f0a0a0a00 --frob" + json,      // unknown option
        "@/nonexistent/file" + json,     // unreadable file
    };
    for (const std::string& args : cases) {
        const auto result = runCommand(tool() + args);
        EXPECT_EQ(result.exitCode, 2) << args;
        EXPECT_EQ(result.out, "") << args;
        ASSERT_FALSE(result.err.empty()) << args;
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << args << ": " << result.err;
    }
}

TEST(MeshTool, Help) {
    const auto result = runCommand(test::builtProgram("zembtool") + " mesh --help");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("usage: zembtool mesh build"), std::string::npos);
}

}  // namespace
}  // namespace zemb
