// zembtool gl: what the renderer is, and the renderer self-test frames.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/d3d/gl/gl_context.h"
#include "platform/d3d/gl/gl_device.h"
#include "platform/d3d/gl/gl_direct3d.h"
#include "platform/d3d/gl/gl_selftest.h"
#include "platform/image/png_writer.h"
#include "tools/command.h"

namespace zemb::tool {
namespace {

constexpr const char* kUsage =
    "usage: zembtool gl info\n"
    "       zembtool gl selftest --out DIR [--frame NAME ...]\n\n"
    "  info      prints the GL renderer the device layer uses:\n"
    "            {\"renderer\":\"...\",\"version\":\"...\",\"hardwareTnL\":false,\"maxTextureBlendStages\":8}\n"
    "  selftest  renders the renderer self-test frames headless (640 x 480, after the\n"
    "            gamma pass) and writes each to DIR/NAME.png; DIR is created if needed.\n"
    "            --frame limits the run to the named frames. Frames: clear, textured,\n"
    "            lit, gamma, blend-add, blend-alpha, depth-cull, upload16.\n"
    "Exit status: 0 ok, 2 bad arguments, 1 no GL or the files could not be written.\n";

int failure(const std::string& message) {
    std::fprintf(stderr, "zembtool gl: %s\n", message.c_str());
    return kExitFailure;
}

int runInfo(const Args& args) {
    if (args.size() != 1) return usageError("gl", "info takes no arguments");
    const AdapterRenderer& adapter = adapterRenderer();
    if (adapter.renderer.empty()) return failure("no OpenGL 3.3 core renderer available");
    const D3DCAPS8 caps = glDeviceCaps(adapter.hardware, adapter.maxTextureSize);
    nlohmann::ordered_json out;
    out["renderer"] = adapter.renderer;
    out["version"] = adapter.version;
    out["hardwareTnL"] = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    out["maxTextureBlendStages"] = caps.MaxTextureBlendStages;
    std::printf("%s\n", out.dump().c_str());
    return kExitOk;
}

// The frames named by --frame, or all of them; false with a message for an unknown name.
bool chooseFrames(const Args& args, std::vector<const SelftestFrame*>& frames, std::string& error) {
    const std::vector<std::string> names = optionValues(args, "--frame");
    if (names.empty()) {
        for (const SelftestFrame& frame : selftestFrames()) frames.push_back(&frame);
        return true;
    }
    for (const std::string& name : names) {
        const SelftestFrame* frame = findSelftestFrame(name);
        if (!frame) {
            error = "unknown frame '" + name + "'";
            return false;
        }
        frames.push_back(frame);
    }
    return true;
}

bool validSelftestArgs(const Args& args, std::string& error) {
    for (size_t i = 1; i < args.size(); ++i) {
        if ((args[i] == "--out" || args[i] == "--frame") && i + 1 < args.size()) {
            ++i;
            continue;
        }
        error = args[i] == "--out" || args[i] == "--frame" ? args[i] + " needs a value"
                                                           : "unknown argument '" + args[i] + "'";
        return false;
    }
    return true;
}

int runSelftest(const Args& args) {
    std::string error;
    if (!validSelftestArgs(args, error)) return usageError("gl", error);
    const std::string* out = optionValue(args, "--out");
    if (!out || out->empty()) return usageError("gl", "selftest needs --out DIR");
    std::vector<const SelftestFrame*> frames;
    if (!chooseFrames(args, frames, error)) return usageError("gl", error);

    std::error_code ec;
    std::filesystem::create_directories(*out, ec);
    if (ec) return failure("cannot create " + *out + ": " + ec.message());
    std::unique_ptr<GlDevice> device = GlDevice::createHeadless(&error);
    if (!device) return failure("no GL device: " + error);
    FrameImage captured;
    device->setFrameReader([&](const FrameImage& frame) { captured = frame; });

    nlohmann::ordered_json written = nlohmann::json::array();
    for (const SelftestFrame* frame : frames) {
        frame->draw(*device);
        device->Present(nullptr, nullptr, nullptr, nullptr);
        const std::string path = (std::filesystem::path(*out) / (std::string(frame->name) + ".png")).string();
        if (!writePng(path, captured.width, captured.height, captured.rgba.data(), &error))
            return failure("cannot write " + path + ": " + error);
        written.push_back({{"name", frame->name}, {"file", path}});
    }
    nlohmann::ordered_json result;
    result["renderer"] = device->context().renderer();
    result["frames"] = written;
    std::printf("%s\n", result.dump().c_str());
    return kExitOk;
}

int run(const Args& args) {
    if (args[0] == "info") return runInfo(args);
    if (args[0] == "selftest") return runSelftest(args);
    return usageError("gl", "unknown action '" + args[0] + "' (info or selftest)");
}

}  // namespace

ZEMB_TOOL_COMMAND("gl", "the GL renderer: info, self-test frames", kUsage, run);

}  // namespace zemb::tool
