// zembtool mesh: build one object's mesh from its generator and modifier
// records, as the scene builder does, and export it as JSON or OBJ.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "mesh/geometry_detail.h"
#include "mesh/mesh_node.h"
#include "content/registry/register_operators.h"
#include "mesh/object_records.h"
#include "scene/object_stack.h"
#include "mesh/topology.h"
#include "ops/factory.h"
#include "nodes/scene_table.h"
#include "tools/command.h"

namespace zemb::tool {
namespace {

// The usage text, printed for --help by runMesh and registered below.
constexpr const char* kUsage =
    "usage: zembtool mesh build HEX|@FILE [--time T] [--low-detail] --out FILE.json|FILE.obj\n\n"
    "Builds the mesh of one scene object in a fresh scene: the generator runs at\n"
    "time 0, then the stack is primed (generator again, each modifier at time 0\n"
    "recording its input). With --time T the per-frame update at T follows: the\n"
    "stack re-runs from the first modifier that changes at T.\n\n"
    "  HEX           one mesh generator record (types 15-17, 19), optionally\n"
    "                followed by a modifier count byte and that many modifier\n"
    "                records (types 18, 21-31); hex digits, spaces allowed.\n"
    "                The object's node is slot 0, so modifiers target slot 0.\n"
    "  @FILE         the same bytes read raw (binary) from FILE\n"
    "  --time T      also run the per-frame update at time T (clock units)\n"
    "  --low-detail  subdivide with the low geometry detail limit (3,000 vertices)\n"
    "  --out FILE    .json: {\"vertexCount\",\"indexCount\",\"vertices\":[[x,y,z,nx,ny,nz,u,v],...],\n"
    "                \"indices\":[...]}; .obj: Wavefront OBJ with normals and texture\n"
    "                coordinates\n\n"
    "Prints {\"out\":FILE,\"vertexCount\":n,\"indexCount\":m} on success.\n"
    "Bad input prints one line on stderr and exits with status 2.\n";

// Every input problem in this command is reported with exit status 2. Only an unwritable output
// file uses kExitFailure.
int fail(const std::string& message) { return usageError("mesh", message); }

// Writes the 8 components in component() order, which the usage gives as x,y,z,nx,ny,nz,u,v.
// floatJson makes each one read back as the same float.
std::string vertexJson(const MeshVertex& v) {
    std::string out = "[";
    for (int c = 0; c < 8; ++c) out += (c ? "," : "") + floatJson(v.component(c));
    return out + "]";
}

std::string meshJson(const MeshNode& node) {
    std::string out = "{\"vertexCount\":" + std::to_string(node.vertexCount) +
                      ",\"indexCount\":" + std::to_string(node.indexCount) + ",\"vertices\":[";
    // Vertices are separated by ",\n", so each vertex sits on its own line of the file.
    for (int i = 0; i < node.vertexCount; ++i) out += (i ? ",\n" : "\n") + vertexJson(node.vertices[i]);
    out += "],\"indices\":[";
    for (int i = 0; i < node.indexCount; ++i) out += (i ? "," : "") + std::to_string(node.indices[i]);
    return out + "]}\n";
}

std::string meshObj(const MeshNode& node) {
    std::string out = "# zembtool mesh build: " + std::to_string(node.vertexCount) + " vertices\n";
    // Positions, texture coordinates and normals are written in three passes over the same vertex
    // order. Index i therefore names the v, vt and vn of one vertex, which is why faces use
    // "i/i/i".
    for (const MeshVertex& v : node.vertices) out += "v " + floatJson(v.x) + " " + floatJson(v.y) + " " + floatJson(v.z) + "\n";
    for (const MeshVertex& v : node.vertices) out += "vt " + floatJson(v.u) + " " + floatJson(v.v) + "\n";
    for (const MeshVertex& v : node.vertices)
        out += "vn " + floatJson(v.nx) + " " + floatJson(v.ny) + " " + floatJson(v.nz) + "\n";
    // Without indices the vertices are taken as consecutive triangles (0,1,2), (3,4,5), and so on.
    const bool indexed = node.indexCount > 0;
    const int corners = indexed ? node.indexCount : node.vertexCount;
    // The test 3k+2 < corners drops an incomplete trailing triangle. With 7 corners, k = 0 and k =
    // 1 are written, and the seventh corner is left out.
    for (int k = 0; 3 * k + 2 < corners; ++k) {
        out += "f";
        for (int c = 0; c < 3; ++c) {
            const int i = (indexed ? node.indices[3 * k + c] : 3 * k + c) + 1;  // OBJ counts from 1
            const std::string n = std::to_string(i);
            out += " " + n + "/" + n + "/" + n;
        }
        out += "\n";
    }
    return out;
}

// The settings collected by parseOptions and used once by build.
struct Options {
    std::string input;  // HEX digits or @FILE
    std::string out;
    bool hasTime = false;
    float time = 0.0f;
    bool lowDetail = false;
};

// Starts at index 1 to skip "build". Options and input pieces may come in any order.
int parseOptions(const Args& args, Options& options) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--out" || a == "--time") {
            // A value-taking option as the last argument has no value to consume.
            if (i + 1 == args.size()) return fail(a + " needs a value");
            const std::string& value = args[++i];
            if (a == "--out") {
                options.out = value;
                continue;
            }
            double t = 0;
            // The value is checked after narrowing to float. "1e39" parses as a double but becomes
            // infinity as a float, so it is rejected.
            if (!parseDouble(value, t) || !std::isfinite(static_cast<float>(t)))
                return fail("--time needs a finite number, got '" + value + "'");
            options.hasTime = true;
            options.time = static_cast<float>(t);
        } else if (a == "--low-detail") {
            options.lowDetail = true;
        } else if (a.rfind("--", 0) == 0) {
            return fail("unknown option '" + a + "'");
        } else {
            // Positional pieces are joined with spaces. "0f 01" given as two arguments becomes one
            // hex string, and parseHex ignores the spaces.
            options.input += a + " ";
        }
    }
    if (options.out.empty()) return fail("--out FILE.json or FILE.obj is required");
    if (!endsWith(options.out, ".json") && !endsWith(options.out, ".obj"))
        return fail("--out must name a .json or .obj file, got '" + options.out + "'");
    // kExitOk here only means "go on to build". runMesh returns any other status at once.
    return kExitOk;
}

int build(const Options& options) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    // The first non-space character decides between "@FILE" and hex digits. Input with no
    // characters at all goes to parseHex.
    const std::size_t start = options.input.find_first_not_of(' ');
    if (start != std::string::npos && options.input[start] == '@') {
        std::string path = options.input.substr(start + 1);
        // Removes the trailing space added by parseOptions: "@a.bin " becomes "a.bin".
        path.erase(path.find_last_not_of(' ') + 1);
        if (!readFileBytes(path, bytes)) return fail(unreadable(path));
    } else if (!parseHex(options.input, bytes, error)) {
        return fail(error);
    }

    // Operators are registered before the records are read and the stack is built from them.
    registerAllOperators();
    ObjectRecords records;
    // When the bytes do not form a generator record followed by the modifier count and records,
    // error holds the one-line reason.
    if (!readObjectRecords(bytes, records, error)) return fail(error);

    // Set before the stack is built, so the subdivision done while building uses the chosen limit.
    setLowGeometryDetail(options.lowDetail ? 1 : 0);
    SceneTable scene;
    // The fresh scene is made current before building, and the object's node is created in it.
    setCurrentScene(&scene);
    const std::unique_ptr<ObjectStack> stack = buildObjectStack(records);
    // Without --time, the mesh is left as priming made it at time 0.
    if (options.hasTime) stack->update(options.time);

    // The node is looked up by the stack's slot index in the current scene. A null result means
    // the generator produced no mesh.
    const MeshNode* node = currentMeshNode(stack->nodeIndex);
    if (!node) return fail("the generator made no mesh");
    std::ofstream out(options.out, std::ios::binary);
    out << (endsWith(options.out, ".json") ? meshJson(*node) : meshObj(*node));
    out.close();
    // Checking after close covers open, write and flush failures alike.
    if (!out) {
        std::fprintf(stderr, "zembtool mesh: cannot write '%s'\n", options.out.c_str());
        return kExitFailure;
    }
    const nlohmann::ordered_json summary{
        {"out", options.out}, {"vertexCount", node->vertexCount}, {"indexCount", node->indexCount}};
    std::printf("%s\n", summary.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return kExitOk;
}

int runMesh(const Args& args) {
    // --help or -h anywhere in the arguments prints the usage and succeeds, even alongside other
    // errors.
    if (hasFlag(args, "--help") || hasFlag(args, "-h")) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    // The empty check guards args[0] before the action name is compared.
    if (args.empty() || args[0] != "build")
        return fail(args.empty() ? "missing action (build)" : "unknown action '" + args[0] + "' (build)");
    Options options;
    if (const int status = parseOptions(args, options); status != kExitOk) return status;
    return build(options);
}

}  // namespace

// Registers "mesh" during static initialisation.
ZEMB_TOOL_COMMAND("mesh", "build an object's mesh from its records, export JSON or OBJ", kUsage, runMesh);

}  // namespace zemb::tool
