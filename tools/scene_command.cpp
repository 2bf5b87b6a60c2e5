// zembtool scene: check a scene stream, dump the scene it builds as JSON, or
// render it at a time into a PNG (headless OpenGL).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/driver/gamma_ramp.h"
#include "app/shell/fixed_render_states.h"
#include "content/asm/content_asm.h"
#include "content/content_dir.h"
#include "content/embedded.h"
#include "mesh/geometry_detail.h"
#include "mesh/mesh_node.h"
#include "mesh/topology.h"
#include "ops/factory.h"
#include "ops/operator_classes.h"
#include "platform/d3d/video.h"
#include "platform/d3d/trace_device.h"
#include "platform/image/png_writer.h"
#include "content/registry/register_operators.h"
#include "nodes/instance_node.h"
#include "nodes/light_node.h"
#include "nodes/scene_table.h"
#include "scene/scene_builder.h"
#include "scene/scene_check.h"
#include "scene/scene_record.h"
#include "scene/scene_render.h"
#include "texture/group_file.h"
#include "texture/texture_group.h"
#include "texture/texture_store.h"
#include "tools/command.h"
#include "platform/system/counted.h"

namespace zemb::tool {
namespace {

using nlohmann::json;

// Printed unchanged on --help and registered with the command at the end of the file, so it is the
// only description of every action, option and exit status.
constexpr const char* kUsage =
    "usage: zembtool scene check FILE [--pretty]\n"
    "       zembtool scene dump FILE [--pretty]\n"
    "       zembtool scene render FILE [--textures G0 G1 G2 G3 | --content DIR] [--time T] [--camera N]\n"
    "                             [--gamma] [--low-detail] --out FRAME.png\n"
    "       zembtool scene sheet FILE --times T1,T2,... [--textures ... | --content DIR] [--camera N]\n"
    "                             [--gamma] [--low-detail] --out SHEET.png\n\n"
    "FILE is one scene stream (material records, then object records), as the\n"
    "content assembler writes it; render and sheet also take its .zsrc source.\n\n"
    "check   validates the stream: counts and limits, operator types and categories\n"
    "        per position, material numbers, node slot references, tracks and\n"
    "        truncation. Prints {\"file\",\"bytes\",\"problems\":[{\"offset\",\"message\"}]}\n"
    "        (every problem) on one line; exit status 2 when there is a problem.\n"
    "dump    builds the scene (after the same checks) and prints it as JSON:\n"
    "        materials, objects with their operators' classes and parameters,\n"
    "        node kinds and slots, vertex counts (one line; --pretty indents it).\n"
    "render  builds the texture store (the embedded texture groups; DIR's groups, each\n"
    "        missing one embedded, with --content; or four group files, each a group\n"
    "        stream followed by its keep list, with --textures), builds the scene and\n"
    "        draws it at scene time T (clock units, default 0) with camera N (default 0;\n"
    "        the scene must have it), headless, with the projection of a 640 x 480 mode;\n"
    "        writes a 640 x 480 PNG. --gamma applies the demo's gamma ramp of that time\n"
    "        (first run-through). --low-detail builds the meshes with the low geometry\n"
    "        detail limit (3,000 vertices per subdivision), as on a device without\n"
    "        hardware vertex processing.\n"
    "sheet   a contact sheet: the scene at each time of --times, half size, four to a row.\n\n"
    "Bad input prints one line per problem on stderr (the first 20, then \"and N\n"
    "more\") and exits with status 2; a\n"
    "missing OpenGL device or an unwritable output exits with status 1.\n";

// Every message goes through usageError with the command name "scene"; callers return what it
// returns as the exit status.
int fail(const std::string& message) { return usageError("scene", message); }

// A float as a decimal that reads back as the same float (9 significant digits).
double num(float value) {
    // NaN and the infinities become 0, so every field in the JSON stays a number.
    if (!std::isfinite(value)) return 0.0;
    char text[32];
    // Nine significant digits are enough for any float to round-trip. Reparsing the text as a
    // double lets the JSON writer print the short decimal: 0.1f prints as "0.100000001" here,
    // where the raw double would give 0.100000001490116.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return std::strtod(text, nullptr);
}

// JSON text; bytes that are not UTF-8 (a file name, say) are replaced, never thrown on.
std::string text(const json& j, int indent) {
    // Indent -1 writes one line. The replace handler puts U+FFFD in place of invalid UTF-8 instead
    // of throwing.
    return j.dump(indent, ' ', false, json::error_handler_t::replace);
}

// A colour as [r, g, b, a], each through num.
json colour(const D3DCOLORVALUE& c) { return json::array({num(c.r), num(c.g), num(c.b), num(c.a)}); }

// Stream type id of a built operator, found from its class.
template <class... Ops>
int typeIdAmong(const Operator& op) {
    // Stays -1 when the operator's dynamic class is none of Ops.
    int found = -1;
    ((typeid(op) == typeid(Ops) ? (found = Ops::kType, true) : false) || ...);
    return found;
}

// Only the classes listed here can be reported. An operator of any other class gets -1 and is
// dumped with class "?".
int typeOf(const Operator& op) {
    return typeIdAmong<PlasmaOp, BlurOp, AlphaFromLumaOp, GradientWarpOp, ShapeOp, CombineOp, EmbossOp,
                       EdgeDarkenOp, TwirlOp, CellsOp, HsvAdjustOp, CheckerOp, BrightnessOp, TextOp, TintOp,
                       BoxMeshOp, CylinderMeshOp, SphereMeshOp, SubdivideOp, CopyMeshOp, InstancerOp, BendOp,
                       TwistOp, SquashOp, MapTexCoordsOp, FlipOp, TaperOp, DisplaceOp, WeldOp, InflateOp,
                       NormalsOp, SpikesOp, NodeAnimatorOp, CameraOp, LightOp>(op);
}

// A track parameter is byte 0 (the last key), byte 1 (bit 0: loops), then floats from offset 2. A
// key is 4 floats for a vector track and 2 otherwise. Only whole keys are emitted, so trailing
// floats that cannot fill a key are dropped. For example, a 26-byte parameter holds 6 floats: 3
// scalar keys, or 1 vector key with 2 floats left over.
json trackJson(const Operator& op, int i, bool vector) {
    const std::uint8_t* b = op.paramBytes(i);
    const int floats = (op.paramSizes[i] - 2) / 4;
    const int width = vector ? 4 : 2;
    json keys = json::array();
    for (int k = 0; (k + 1) * width <= floats; ++k) {
        json key = json::array();
        for (int f = 0; f < width; ++f) {
            float v;
            // memcpy, because the floats at offset 2 need not be aligned for a float read.
            std::memcpy(&v, b + 2 + 4 * (k * width + f), 4);
            key.push_back(num(v));
        }
        keys.push_back(key);
    }
    return json{{"lastKey", b[0]}, {"loops", (b[1] & 1) != 0}, {"keys", keys}};
}

// A byte parameter becomes a number and a triple becomes an array of three. A blob has a 16-bit
// little-endian length in bytes 0–1, followed by that many bytes, shown as hex. Every other kind
// is read as a track.
json paramJson(const Operator& op, int type, int i) {
    const std::uint8_t* b = op.paramBytes(i);
    switch (op.paramKind(i)) {
    case kByteParam: return b[0];
    case kTripleParam: return json::array({b[0], b[1], b[2]});
    case kBlobParam: {
        const int length = b[0] | (b[1] << 8);
        return json{{"length", length}, {"hex", hexOf(b + 2, length)}};
    }
    // Only parameters 1 to 3 of a NodeAnimatorOp are vector tracks with 4 floats per key.
    default: return trackJson(op, i, type == NodeAnimatorOp::kType && i >= 1 && i <= 3);
    }
}

json operatorJson(const Operator& op) {
    const int type = typeOf(op);
    // The class name is looked up only for a known type, because -1 would not fit the unsigned
    // byte the lookup takes.
    const char* name = type >= 0 ? operatorClassName(static_cast<std::uint8_t>(type)) : nullptr;
    json params = json::array();
    for (int i = 0; i < op.paramCount; ++i) params.push_back(paramJson(op, type, i));
    return json{{"type", type}, {"class", name ? name : "?"}, {"category", op.category}, {"params", params}};
}

json materialJson(const Material& m) {
    json stages = json::array();
    // Only the first stageCount stages are in use, so only those are written.
    for (int s = 0; s < m.stageCount; ++s) {
        const MaterialStage& st = m.stages[s];
        stages.push_back({{"texture", st.texture},
                          {"texCoordIndex", st.texCoordIndex},
                          {"colorOp", st.colorOp},
                          {"addressU", st.addressU},
                          {"addressV", st.addressV},
                          {"textureAlpha", st.textureAlpha}});
    }
    const D3DMATERIAL8& d = m.d3dMaterial;
    return json{{"diffuse", colour(d.Diffuse)},   {"ambient", colour(d.Ambient)},
                {"specular", colour(d.Specular)}, {"emissive", colour(d.Emissive)},
                {"power", num(d.Power)},          {"wireframe", (m.flags & kWireframeFlag) != 0},
                {"opacity", num(m.opacity)},      {"blendMode", m.blendMode},
                {"stages", stages}};
}

// Maps a node kind to a name by its position in this table; any value outside 0..4 gives "?".
const char* kindName(int kind) {
    static const char* const names[] = {"plain", "mesh", "camera", "light", "instances"};
    return kind >= 0 && kind <= 4 ? names[kind] : "?";
}

json nodeJson(const SceneRecord& record, int slot) {
    const SceneNode* node = record.table->node(slot);
    // An empty slot is reported with kind null rather than skipped, so the slot number still
    // shows.
    if (!node) return json{{"slot", slot}, {"kind", nullptr}};
    json j{{"slot", slot}, {"kind", kindName(node->type())}};
    if (node->type() == kMeshNodeKind) {
        const auto& mesh = static_cast<const MeshNode&>(*node);
        j["vertexCount"] = mesh.vertexCount;
        j["indexCount"] = mesh.indexCount;
        // The material number is found by comparing pointers with the record's materials, so the
        // last match wins. A mesh whose material is not in the record gets null.
        int number = -1;
        for (int i = 0; i < record.materialCount; ++i)
            if (record.materials[i].get() == mesh.material) number = i;
        j["material"] = number >= 0 ? json(number) : json(nullptr);
    } else if (node->type() == kInstanceNodeKind) {
        const auto& inst = static_cast<const InstanceNode&>(*node);
        j["meshNode"] = inst.meshNode;
        j["instanceCount"] = inst.instanceCount;
    } else if (node->type() == kLightNodeKind) {
        // A LightNode's light is taken to be a D3D light structure; only its Type and Range are
        // written.
        const auto& light = static_cast<const LightNode&>(*node).light;
        j["lightType"] = light.Type;
        j["range"] = num(light.Range);
    }
    return j;
}

// Materials come first, in record order. Then comes one entry per object: its generator, the node
// in the slot the generator writes to, the stack's modifiers and the animators.
json sceneJson(const SceneRecord& record) {
    json materials = json::array();
    for (int i = 0; i < record.materialCount; ++i) materials.push_back(materialJson(*record.materials[i]));
    json objects = json::array();
    for (const SceneObject& object : record.objects) {
        json modifiers = json::array(), animators = json::array();
        // Only the first modifierCount entries of the stack hold modifiers.
        for (int i = 0; i < object.stack->modifierCount; ++i)
            modifiers.push_back(operatorJson(*object.stack->entries[i].modifier));
        for (const auto& a : object.animators) animators.push_back(operatorJson(*a));
        objects.push_back({{"generator", operatorJson(*object.generator)},
                           {"node", nodeJson(record, object.generator->outputIndex())},
                           {"modifiers", modifiers},
                           {"animators", animators}});
    }
    // nodeCount is the table's count, which can exceed the number of objects or of filled slots.
    return json{{"materials", materials}, {"objects", objects}, {"nodeCount", record.table->count}};
}

// One line per problem on stderr, "zembtool scene: FILE: offset N: message",
// the first 20 of them, then "zembtool scene: FILE: and N more".
void printProblems(const std::string& path, const std::vector<SceneProblem>& problems) {
    // problemLines formats and limits the problems; each line is prefixed with the file path and
    // passed through printable before it reaches stderr.
    for (const std::string& line : problemLines(problems))
        std::fprintf(stderr, "zembtool scene: %s\n", printable(path + ": " + line).c_str());
}

// Reads FILE and checks it; on a problem prints them all and returns false.
bool loadChecked(const std::string& path, std::vector<std::uint8_t>& bytes, int& status) {
    // status is set on every path, so a caller can return it directly after a false result.
    if (!readFileBytes(path, bytes)) {
        status = fail(unreadable(path));
        return false;
    }
    // The checks run on the raw bytes before anything is built, so building never sees a stream
    // with known problems.
    const std::vector<SceneProblem> problems = checkScene(bytes.data(), bytes.size());
    printProblems(path, problems);
    status = problems.empty() ? kExitOk : kExitUsage;
    return problems.empty();
}

int runCheck(const std::string& path, bool pretty) {
    std::vector<std::uint8_t> bytes;
    // Reads and checks the file itself instead of calling loadChecked, so the JSON report reaches
    // stdout even when there are problems. The same problems then also go to stderr.
    if (!readFileBytes(path, bytes)) return fail(unreadable(path));
    const std::vector<SceneProblem> problems = checkScene(bytes.data(), bytes.size());
    json list = json::array();
    for (const SceneProblem& p : problems) list.push_back({{"offset", p.offset}, {"message", p.message}});
    const json out{{"file", path}, {"bytes", bytes.size()}, {"problems", list}};
    std::printf("%s\n", text(out, pretty ? 2 : -1).c_str());
    printProblems(path, problems);
    // A file with any problem exits with the usage status even though the report itself was
    // printed.
    return problems.empty() ? kExitOk : kExitUsage;
}

int runDump(const std::string& path, bool pretty) {
    std::vector<std::uint8_t> bytes;
    int status = kExitOk;
    if (!loadChecked(path, bytes, status)) return status;
    // Buffers made while building need a device; this one only records them. It is set before
    // buildScene and unset after the JSON is taken.
    TraceDevice device;  // buffers made while building land here
    setRenderDevice(&device);
    // Scene record 0 is shared with render, which also builds into it and clears it with
    // resetScenes.
    SceneRecord& record = *sceneRecord(0);
    const std::string error = buildScene(record, SceneStream{bytes.data(), bytes.size()});
    // The JSON is built before resetScenes and before the device is unset, while the record still
    // holds what buildScene made. It is built even on a build error, but then discarded.
    json out = sceneJson(record);
    resetScenes();
    setRenderDevice(nullptr);
    if (!error.empty()) return fail(path + ": " + error);
    std::printf("%s\n", text(out, pretty ? 2 : -1).c_str());
    return kExitOk;
}

// ---- render and sheet ------------------------------------------------------

int cameraCount(const SceneTable& table) {
    int cameras = 0;
    // Bounded by both count and kMaxNodes, so a count larger than the node array cannot read past
    // it.
    for (int slot = 0; slot < table.count && slot < SceneTable::kMaxNodes; ++slot)
        if (const SceneNode* node = table.nodes[slot]; node && node->type() == kCameraNodeKind) ++cameras;
    return cameras;
}

// The frame size the fixed render states are set up for; every drawn frame is expected at this
// size.
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
// A sheet puts at most this many tiles in a row.
constexpr int kSheetColumns = 4;
// The most times --times accepts; the parse error message quotes the same limit of 64.
constexpr std::size_t kMaxSheetFrames = 64;

// Everything render and sheet take from the command line.
struct SceneRenderRequest {
    std::string scenePath;
    std::array<std::string, kTextureGroupCount> groupPaths;  // --textures; empty: embedded or --content
    std::string contentDir;                                  // --content DIR
    // Defaults to one time, 0, so render without --time draws scene time 0. Sheet must replace it
    // with --times.
    std::vector<float> times{0.0f};
    // Index among the scene's camera nodes in slot order (see cameraCount). Checked against the
    // scene only after it is built.
    int camera = 0;
    bool gamma = false;
    bool lowDetail = false;
    std::string outPath;
};

bool isSourceFile(const std::string& path) { return endsWith(path, ".zsrc"); }

// The scene's bytes: a .zsrc is assembled first; either way the stream is checked.
bool loadScene(const std::string& path, std::vector<std::uint8_t>& bytes, int& status) {
    // Any other file is taken as an already assembled scene stream.
    if (!isSourceFile(path)) return loadChecked(path, bytes, status);
    std::vector<std::uint8_t> source;
    if (!readFileBytes(path, source)) {
        status = fail("cannot read '" + path + "'");
        return false;
    }
    // The source is assembled in memory. The assembler can also produce a texture group stream,
    // which is rejected just below.
    const contentasm::AsmOutcome outcome = contentasm::assemble(std::string(source.begin(), source.end()), path);
    if (!outcome.ok || outcome.result.kind != contentasm::StreamKind::Scene) {
        std::fprintf(stderr, "%s\n", outcome.ok ? (path + ":1: not a scene (a texture group source)").c_str()
                                                 : outcome.error.c_str());
        status = kExitUsage;
        return false;
    }
    bytes = outcome.result.bytes;
    // The assembled stream goes through the same checks as a stream read from a file.
    const std::vector<SceneProblem> problems = checkScene(bytes.data(), bytes.size());
    printProblems(path, problems);
    status = problems.empty() ? kExitOk : kExitUsage;
    return problems.empty();
}

// The four groups: the files of --textures, else DIR's (each missing one embedded), else the embedded ones.
bool loadGroups(const SceneRenderRequest& request, std::array<std::vector<std::uint8_t>, kTextureGroupCount>& bytes,
                std::array<TextureGroup, kTextureGroupCount>& groups, int& status) {
    // Group g's bytes come from its --textures file, or else from the embedded group g. The
    // embedded bytes are copied first so that, with --content, loadTextureGroupFile can replace
    // them with the directory's file and leave them when the directory lacks it. bytes must
    // outlive groups, because each parsed group refers into its bytes.
    for (int g = 0; g < kTextureGroupCount; ++g) {
        const std::string& path = request.groupPaths[g];
        if (!path.empty()) {
            if (!readFileBytes(path, bytes[g])) {
                status = fail("texture group: " + unreadable(path));
                return false;
            }
        } else {
            const EmbeddedBytes embedded = textureGroupFile(g);
            bytes[g].assign(embedded.data, embedded.data + embedded.size);
            if (!request.contentDir.empty()) {
                const ItemLoad load = loadTextureGroupFile(request.contentDir, g, bytes[g]);
                if (!load.error.empty()) {
                    std::fprintf(stderr, "%s\n", load.error.c_str());
                    status = kExitUsage;
                    return false;
                }
            }
        }
        GroupFile file = parseGroupFile(bytes[g]);
        if (!file.error.empty()) {
            // A group from a file is named by its path in the error; an embedded or --content
            // group is named by its number.
            status = fail((path.empty() ? "texture group " + std::to_string(g) : path) + ": " + file.error);
            return false;
        }
        groups[g] = file.group;
    }
    return true;
}

// The demo's ramp at clock time `time` (first run-through), or the identity.
D3DGAMMARAMP rampAt(float time, bool gamma) {
    D3DGAMMARAMP ramp;
    // Without --gamma the identity ramp is used, so colours reach the image unchanged.
    if (!gamma) {
        identityGammaRamp(ramp);
        return ramp;
    }
    float at = time;
    // The clock reader returns the requested time through the void pointer to the local at. at
    // lives until computeGammaRamp returns.
    computeGammaRamp(ramp, ClockReader{[](void* t) { return *static_cast<float*>(t); }, &at}, false);
    return ramp;
}

// One frame as the demo draws it: clear, ramp, scene, present.
FrameImage drawFrame(RenderDevice& device, float time, int camera, bool gamma) {
    // The ramp is computed before the scene is drawn and set inside BeginScene/EndScene, as the
    // demo does per frame.
    const D3DGAMMARAMP ramp = rampAt(time, gamma);
    FrameImage frame;
    // The reader copies whatever the device hands over. If it is never called, frame stays empty,
    // which renderFrames reports as "presented no frame".
    device.setFrameReader([&frame](const FrameImage& image) { frame = image; });
    device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
    device.BeginScene();
    device.SetGammaRamp(D3DSGR_NO_CALIBRATION, &ramp);
    // Draws scene record 0, the one buildScene filled, at this time with this camera.
    render(0, time, camera);
    device.EndScene();
    device.Present(nullptr, nullptr, nullptr, nullptr);
    // Cleared before returning so the device keeps no reference to the local frame.
    device.setFrameReader(nullptr);
    return frame;
}

// Builds textures and scene once and draws it at every requested time.
int renderFrames(const SceneRenderRequest& request, const std::vector<std::uint8_t>& scene,
                 std::vector<FrameImage>& frames) {
    std::array<std::vector<std::uint8_t>, kTextureGroupCount> groupBytes;
    std::array<TextureGroup, kTextureGroupCount> groups;
    int status = kExitOk;
    // The texture groups are loaded and parsed before any device is made, so bad group input fails
    // without needing OpenGL.
    if (!loadGroups(request, groupBytes, groups, status)) return status;

    std::string error;
    std::unique_ptr<RenderDevice> device = createOffscreenDevice({}, &error);
    if (!device) {
        std::fprintf(stderr, "zembtool scene: no headless OpenGL 3.3 device: %s\n", error.c_str());
        return kExitFailure;
    }
    setRenderDevice(device.get());
    D3DCAPS8 caps{};
    device->GetDeviceCaps(&caps);
    // Render states use the 640 × 480 mode, so the projection matches the demo's at that size.
    setFixedRenderStates(*device, caps, kFrameWidth, kFrameHeight);
    std::fprintf(stderr, "zembtool scene: generating textures...\n");
    // Must be set before buildScene so the meshes are built with the requested detail limit.
    setLowGeometryDetail(request.lowDetail ? 1 : 0);
    // Textures are built before the scene, so the materials that buildScene makes can refer to
    // them.
    error = buildTextures(groups, 32);
    if (error.empty()) error = buildScene(*sceneRecord(0), SceneStream{scene.data(), scene.size()});
    if (error.empty()) {
        // The camera can only be checked once the scene is built, because cameras are nodes in its
        // table.
        const int cameras = cameraCount(*sceneRecord(0)->table);
        if (request.camera >= cameras)
            error = "no camera " + std::to_string(request.camera) + ": the scene has " + counted(cameras, "camera") + " (0.." + std::to_string(cameras - 1) + ")";
    }
    if (error.empty())
        for (float t : request.times) frames.push_back(drawFrame(*device, t, request.camera, request.gamma));
    // Teardown runs whether or not an error occurred: scenes, then textures, detail level back to
    // 0, then the device is unset and destroyed. An error is reported only after that.
    resetScenes();
    releaseTextureStore();
    setLowGeometryDetail(0);
    setRenderDevice(nullptr);
    device.reset();
    if (!error.empty()) return fail(error);
    // Any time with no frame fails the whole run, even if other frames were presented.
    for (const FrameImage& frame : frames)
        if (frame.rgba.empty()) {
            std::fprintf(stderr, "zembtool scene: the device presented no frame\n");
            return kExitFailure;
        }
    return kExitOk;
}

int writeImage(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::string error;
    if (!writePng(path, width, height, rgba.data(), &error)) {
        std::fprintf(stderr, "zembtool scene: %s\n", error.c_str());
        return kExitFailure;
    }
    return kExitOk;
}

// Render has exactly one time, so only the first frame is written.
int renderSceneToPng(const SceneRenderRequest& request, const std::vector<std::uint8_t>& scene) {
    std::vector<FrameImage> frames;
    if (int status = renderFrames(request, scene, frames); status != kExitOk) return status;
    // frames is not empty here: renderFrames succeeded, and it pushes one frame per time for a
    // list that always has at least one.
    const FrameImage& frame = frames.front();
    if (int status = writeImage(request.outPath, frame.width, frame.height, frame.rgba); status != kExitOk)
        return status;
    const json summary{{"out", request.outPath}, {"width", frame.width}, {"height", frame.height},
                       {"time", num(request.times.front())}, {"camera", request.camera}, {"gamma", request.gamma},
                       {"lowDetail", request.lowDetail}};
    std::printf("%s\n", text(summary, -1).c_str());
    return kExitOk;
}

// Frames at half size, four to a row, in the order of --times.
std::vector<std::uint8_t> tileSheet(const std::vector<FrameImage>& frames, int& width, int& height) {
    // Every tile takes the first frame's size. Each tile pixel is the rounded mean of a 2 × 2
    // block, and alpha is forced to 255. Example: 6 frames of 640 × 480 give 320 × 240 tiles, 4
    // columns and 2 rows, so a 1280 × 480 sheet. Frames 4 and 5 sit on row 2, and its last two
    // cells stay all zero.
    const int tileW = frames.front().width / 2, tileH = frames.front().height / 2;
    const int count = static_cast<int>(frames.size());
    const int columns = std::min(count, kSheetColumns);
    const int rows = (count + columns - 1) / columns;
    width = columns * tileW;
    height = rows * tileH;
    std::vector<std::uint8_t> sheet(static_cast<std::size_t>(width) * height * 4, 0);
    for (int i = 0; i < count; ++i) {
        const FrameImage& f = frames[i];
        const int x0 = (i % columns) * tileW, y0 = (i / columns) * tileH;
        for (int y = 0; y < tileH; ++y)
            for (int x = 0; x < tileW; ++x)
                for (int c = 0; c < 4; ++c) {
                    // With an odd width or height, the last column or row of the source is never
                    // read.
                    const int sum = f.pixel(2 * x, 2 * y)[c] + f.pixel(2 * x + 1, 2 * y)[c] +
                                    f.pixel(2 * x, 2 * y + 1)[c] + f.pixel(2 * x + 1, 2 * y + 1)[c];
                    sheet[(static_cast<std::size_t>(y0 + y) * width + x0 + x) * 4 + c] =
                        static_cast<std::uint8_t>(c == 3 ? 255 : (sum + 2) / 4);
                }
    }
    return sheet;
}

int renderSheet(const SceneRenderRequest& request, const std::vector<std::uint8_t>& scene) {
    std::vector<FrameImage> frames;
    if (int status = renderFrames(request, scene, frames); status != kExitOk) return status;
    int width = 0, height = 0;
    // width and height are set by tileSheet to the sheet's size.
    const std::vector<std::uint8_t> sheet = tileSheet(frames, width, height);
    if (int status = writeImage(request.outPath, width, height, sheet); status != kExitOk) return status;
    json times = json::array();
    for (float t : request.times) times.push_back(num(t));
    const json summary{{"out", request.outPath}, {"width", width}, {"height", height}, {"times", times},
                       {"camera", request.camera}, {"gamma", request.gamma}, {"lowDetail", request.lowDetail}};
    std::printf("%s\n", text(summary, -1).c_str());
    return kExitOk;
}

// "0,5,10,20": finite times, at least one.
bool parseTimes(const std::string& list, std::vector<float>& times) {
    // Splits on commas. Because the loop runs while at <= size, an empty list or a trailing comma
    // gives an empty piece, which goes to parseDouble like any other. Trace of "0,5": piece "0"
    // ends at comma 1; then at 2 the next comma is missing, so the piece runs to the end and is
    // "5"; then at is 4, past the size 3, and the loop stops.
    times.clear();
    std::size_t at = 0;
    while (at <= list.size()) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        double t = 0;
        // Finiteness is checked after narrowing to float, so a value beyond float range, such as
        // 1e39, is rejected as infinite.
        if (!parseDouble(list.substr(at, comma - at), t) || !std::isfinite(static_cast<float>(t))) return false;
        times.push_back(static_cast<float>(t));
        at = comma + 1;
    }
    // The 64-frame limit is applied only after the whole list has parsed.
    return !times.empty() && times.size() <= kMaxSheetFrames;
}

int parseRenderArgs(const Args& args, bool sheet, SceneRenderRequest& request) {
    // args[0] is the action and args[1] the scene file. A missing file, or an option in its place,
    // is an error.
    if (args.size() < 2 || args[1].rfind("--", 0) == 0) return fail(args[0] + " needs a scene file");
    request.scenePath = args[1];
    bool timesGiven = false;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves i past it. Returns false when
        // the option is last.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        // Inside the loop, this string hides the JSON helper text().
        std::string text;
        if (a == "--textures") {
            // Exactly four following arguments are taken, none of which may start with "--".
            // Otherwise nothing is accepted.
            for (int g = 0; g < 4; ++g) {
                if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
                    return fail("--textures needs four texture group files");
                request.groupPaths[g] = args[++i];
            }
        } else if (a == "--content") {
            if (!value(request.contentDir) || request.contentDir.empty()) return fail("--content needs a directory");
        } else if (a == "--time" && !sheet) {
            double t = 0;
            if (!value(text) || !parseDouble(text, t) || !std::isfinite(static_cast<float>(t)))
                return fail("--time needs a finite number");
            request.times = {static_cast<float>(t)};
        } else if (a == "--times" && sheet) {
            if (!value(text) || !parseTimes(text, request.times))
                return fail("--times needs a list of 1 to 64 numbers such as 0,5,10,20");
            timesGiven = true;
        } else if (a == "--camera") {
            long c = 0;
            // Limited to 0..255 here; whether the scene has that many cameras is known only after
            // building.
            if (!value(text) || !parseInt(text, c) || c < 0 || c > 255) return fail("--camera needs a number 0..255");
            request.camera = static_cast<int>(c);
        } else if (a == "--gamma") {
            request.gamma = true;
        } else if (a == "--low-detail") {
            request.lowDetail = true;
        } else if (a == "--out") {
            if (!value(request.outPath)) return fail("--out needs a file name");
        } else {
            return fail("unknown argument '" + a + "'");
        }
    }
    // Testing group 0 is enough, because --textures either fills all four paths or fails.
    if (!request.groupPaths[0].empty() && !request.contentDir.empty())
        return fail("--textures and --content cannot both give the texture groups");
    if (sheet && !timesGiven) return fail("sheet needs --times T1,T2,...");
    if (request.outPath.empty()) return fail(args[0] + " needs --out FILE.png");
    // The name must end in ".png"; nothing else about the file is checked before rendering.
    if (!endsWith(request.outPath, ".png")) return fail("--out must name a .png file, got '" + request.outPath + "'");
    return kExitOk;
}

int runSceneRender(const Args& args, bool sheet) {
    SceneRenderRequest request;
    if (int status = parseRenderArgs(args, sheet, request); status != kExitOk) return status;
    std::vector<std::uint8_t> bytes;
    int status = kExitOk;
    // A .zsrc is assembled here, and either way the stream is checked before any device or texture
    // work.
    if (!loadScene(request.scenePath, bytes, status)) return status;
    return sheet ? renderSheet(request, bytes) : renderSceneToPng(request, bytes);
}

int runScene(const Args& args) {
    // --help or -h anywhere in the arguments prints the usage and succeeds, whatever else is
    // given.
    if (hasFlag(args, "--help") || hasFlag(args, "-h")) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    if (args.empty()) return fail("missing action (check, dump, render or sheet)");
    // Operators are registered before any action, so checking and building can make operators of
    // every class.
    registerAllOperators();
    const std::string& action = args[0];
    // Render and sheet are dispatched before the argument check below, because they parse their
    // own options.
    if (action == "render" || action == "sheet") return runSceneRender(args, action == "sheet");
    if (action != "check" && action != "dump")
        return fail("unknown action '" + action + "' (check, dump, render or sheet)");
    if (std::string error = checkArguments(args, 1, {}, {"--pretty"}, 1); !error.empty()) return fail(error);
    const bool pretty = hasFlag(args, "--pretty");
    // After the check, only the file and an optional --pretty may remain. --pretty may come before
    // or after the file, as the next line picks.
    if (args.size() != (pretty ? 3u : 2u)) return fail(action + " takes exactly one scene file");
    const std::string& path = args[1] == "--pretty" ? args[2] : args[1];
    return action == "check" ? runCheck(path, pretty) : runDump(path, pretty);
}

}  // namespace

// Registers the scene command with its one-line summary, the usage and runScene as its entry
// point.
ZEMB_TOOL_COMMAND("scene", "check, dump or render a scene stream", kUsage, runScene);

}  // namespace zemb::tool
