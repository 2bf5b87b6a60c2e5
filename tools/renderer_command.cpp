// zembtool renderer (also under its old name, gl): what the renderer is, and
// the renderer self-test frames, on file or in a window.
#include <chrono>
#include <cstdio>
#include <thread>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/d3d/selftest.h"
#include "platform/d3d/video.h"
#include "platform/image/png_writer.h"
#include "tools/command.h"
#include "platform/system/counted.h"

namespace zemb::tool {
namespace {

// The name the command was called by, for its messages.
const char* gName = "renderer";

constexpr const char* kUsage =
    "usage: zembtool renderer info\n"
    "       zembtool renderer selftest --out DIR [--frame NAME ...]\n"
    "       zembtool renderer show [--frame NAME ...] [--size WxH] [--interval MS] [--seconds S]\n"
    "('zembtool gl ...' is the same command under its old name.)\n\n"
    "  info      prints the renderer the device layer uses (OpenGL on Linux and in a\n"
    "            browser, Direct3D 8 on Windows):\n"
    "            {\"renderer\":\"...\",\"version\":\"...\",\"hardwareTnL\":false,\"maxTextureBlendStages\":8}\n"
    "  selftest  renders the renderer self-test frames without a window (640 x 480,\n"
    "            after the gamma ramp), writes each to DIR/NAME.png (DIR is created if needed) and\n"
    "            compares it with the pixels it must show. Prints {\"renderer\",\"ok\",\"frames\"}\n"
    "            with a verdict per frame, {\"name\":\"clear\",\"file\":\"DIR/clear.png\",\"ok\":true},\n"
    "            plus \"mismatches\" ([{\"x\",\"y\",\"expected\",\"got\"}]) when not ok.\n"
    "            --frame limits the run to the named frames. Frames: clear, textured,\n"
    "            lit, gamma, blend-add, blend-alpha, depth-cull, upload16.\n"
    "Exit status: 0 ok, 2 bad arguments, 1 no renderer, a frame that does not show its\n"
    "expected pixels, or files that could not be written.\n";

// Runtime failures exit with kExitFailure (status 1 per the usage text), unlike bad arguments,
// which go through usageError.
int failure(const std::string& message) {
    std::fprintf(stderr, "zembtool %s: %s\n", gName, message.c_str());
    return kExitFailure;
}

int runInfo(const Args& args) {
    // args[0] is the action itself, so a size of 1 means nothing follows "info".
    if (args.size() != 1) return usageError(gName, "info takes no arguments");
    const AdapterRenderer& adapter = adapterRenderer();
    // An empty renderer name means no renderer could be found.
    if (adapter.renderer.empty()) return failure("no OpenGL 3.3 core renderer available");
    const D3DCAPS8 caps = adapterDeviceCaps();
    nlohmann::ordered_json out;
    out["renderer"] = adapter.renderer;
    out["version"] = adapter.version;
    // Hardware transform and lighting is read from a single DevCaps bit.
    out["hardwareTnL"] = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    out["maxTextureBlendStages"] = caps.MaxTextureBlendStages;
    std::printf("%s\n", out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return kExitOk;
}

// The frames named by --frame, or all of them; false with a message for an unknown name.
bool chooseFrames(const Args& args, std::vector<const SelftestFrame*>& frames, std::string& error) {
    // Named frames keep the order given, and a repeated name is run once per mention. The pointers
    // refer to the entries of selftestFrames.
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

// Every argument after the action is one of `options` followed by its value.
bool validOptions(const Args& args, std::initializer_list<const char*> options, std::string& error) {
    // Starts after the action and consumes each option together with the next word. A known option
    // given last fails as "needs a value"; for example, "selftest --out" reports "--out needs a
    // value". The word after an option is taken as its value even if it looks like an option.
    for (size_t i = 1; i < args.size(); ++i) {
        bool known = false;
        for (const char* option : options) known |= args[i] == option;
        if (known && i + 1 < args.size()) {
            ++i;
            continue;
        }
        error = known ? args[i] + " needs a value" : "unknown argument '" + args[i] + "'";
        return false;
    }
    return true;
}

int runSelftest(const Args& args) {
    std::string error;
    if (!validOptions(args, {"--out", "--frame"}, error)) return usageError(gName, error);
    const std::string* out = optionValue(args, "--out");
    if (!out || out->empty()) return usageError(gName, "selftest needs --out DIR");
    std::vector<const SelftestFrame*> frames;
    if (!chooseFrames(args, frames, error)) return usageError(gName, error);

    std::error_code ec;
    // create_directories succeeds when the folder already exists.
    std::filesystem::create_directories(*out, ec);
    if (ec) return failure("cannot create " + *out + ": " + ec.message());
    std::unique_ptr<RenderDevice> device = createOffscreenDevice({}, &error);
    if (!device) return failure("no GL device: " + error);
    FrameImage captured;
    // The device hands each presented frame to this reader, which copies it into `captured`.
    device->setFrameReader([&](const FrameImage& frame) { captured = frame; });

    nlohmann::ordered_json written = nlohmann::json::array();
    int failedFrames = 0;
    for (const SelftestFrame* frame : frames) {
        // The capture is cleared before each frame, so a frame that produces no image is not
        // judged on the previous frame's pixels.
        captured = FrameImage{};
        frame->draw(*device);
        device->Present(nullptr, nullptr, nullptr, nullptr);
        const std::string path = (std::filesystem::path(*out) / (std::string(frame->name) + ".png")).string();
        // Each frame is written whether or not it passes. A write error ends the run at once, with
        // no JSON printed.
        if (!writePng(path, captured.width, captured.height, captured.rgba.data(), &error))
            return failure("cannot write " + path + ": " + error);
        const std::vector<SelftestProbe> failed = failedSelftestProbes(frame->name, captured);
        nlohmann::ordered_json entry{{"name", frame->name}, {"file", path}, {"ok", failed.empty()}};
        if (!failed.empty()) {
            ++failedFrames;
            nlohmann::ordered_json points = nlohmann::json::array();
            for (const SelftestProbe& p : failed) {
                // A probe outside the captured image, or an empty capture, is reported with "got"
                // as null and not read.
                const bool inside = captured.width > p.x && captured.height > p.y && !captured.rgba.empty();
                const std::uint8_t* px = inside ? captured.pixel(p.x, p.y) : nullptr;
                points.push_back({{"x", p.x}, {"y", p.y}, {"expected", {p.r, p.g, p.b}},
                                  {"got", px ? nlohmann::json{px[0], px[1], px[2]} : nlohmann::json(nullptr)}});
            }
            entry["mismatches"] = points;
        }
        written.push_back(entry);
    }
    nlohmann::ordered_json result;
    result["renderer"] = adapterRenderer().renderer;
    result["ok"] = failedFrames == 0;
    result["frames"] = written;
    std::printf("%s\n", result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    if (failedFrames > 0) {
        // For example, 1 failure among 8 frames prints "1 of 8 frames does not show the expected
        // pixels".
        std::fprintf(stderr, "zembtool %s: %d of %s %s not show the expected pixels\n", gName, failedFrames,
                     counted(static_cast<long long>(frames.size()), "frame").c_str(), failedFrames == 1 ? "does" : "do");
        return kExitFailure;
    }
    return kExitOk;
}

struct ShowOptions {
    std::vector<const SelftestFrame*> frames;
    int width = 800, height = 600;
    long intervalMs = 1000;
    // With seconds left at 0, the loop in runShow has no time limit and ends only when the window
    // closes or Escape is pressed.
    double seconds = 0;  // 0: until Escape
};

bool parseShowOptions(const Args& args, ShowOptions& o, std::string& error) {
    if (!validOptions(args, {"--frame", "--size", "--interval", "--seconds"}, error) || !chooseFrames(args, o.frames, error))
        return false;
    if (const std::string* size = optionValue(args, "--size")) {
        long w = 0, h = 0;
        // Splits at the first 'x': "800x600" gives w=800 and h=600. A size with no 'x', such as
        // "800", is rejected.
        const size_t x = size->find('x');
        if (x == std::string::npos || !parseInt(size->substr(0, x), w) || !parseInt(size->substr(x + 1), h) || w < 64 ||
            h < 48 || w > 8192 || h > 8192) {
            error = "--size must be WxH between 64x48 and 8192x8192";
            return false;
        }
        o.width = int(w), o.height = int(h);
    }
    if (const std::string* interval = optionValue(args, "--interval")) {
        if (!parseInt(*interval, o.intervalMs) || o.intervalMs < 10 || o.intervalMs > 3600000) {
            error = "--interval must be 10 to 3600000 milliseconds";
            return false;
        }
    }
    if (const std::string* seconds = optionValue(args, "--seconds")) {
        // Written as !(o.seconds > 0) so that NaN is rejected along with zero and negatives.
        if (!parseDouble(*seconds, o.seconds) || !(o.seconds > 0) || o.seconds > 86400) {
            error = "--seconds must be a positive number up to 86400";
            return false;
        }
    }
    return true;
}

// The window and a device drawing into it; false with a message on failure.
struct ShowWindow {
    std::unique_ptr<ToolWindow> window;
    IDirect3D8* d3d = nullptr;
    RenderDevice* device = nullptr;

    bool open(const ShowOptions& o, std::string& error) {
        window = openToolWindow("zembtool renderer show", o.width, o.height, &error);
        if (!window) return false;
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        if (!d3d) {
            error = "no renderer";
            return false;
        }
        D3DPRESENT_PARAMETERS params{};
        // The back buffer is always 640 x 480 whatever the window size, the size the self-test
        // frames are rendered at.
        params.BackBufferWidth = 640, params.BackBufferHeight = 480, params.BackBufferFormat = D3DFMT_X8R8G8B8;
        params.Windowed = 1, params.hDeviceWindow = window->handle();
        params.EnableAutoDepthStencil = 1, params.AutoDepthStencilFormat = D3DFMT_D24S8;
        const DWORD flags = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED;
        if (const HRESULT result = d3d->CreateDevice(0, D3DDEVTYPE_HAL, window->handle(), flags, &params, &device);
            FAILED(result)) {
            error = "no device for the window (CreateDevice failed with " + std::to_string(long(result)) + ")";
            return false;
        }
        return true;
    }
    // The device is released before the interface that created it. The window, a member, is
    // destroyed only after this body has run.
    ~ShowWindow() {
        if (device) device->Release();
        if (d3d) d3d->Release();
    }
};

// Takes the waiting messages; false once the user asked to quit. Space moves on.
bool pumpShowMessages(ToolWindow& window, size_t& current, size_t count) {
    std::vector<int> keys;
    // pumpMessages reports whether the window is still open and collects the keys pressed since
    // the last call.
    const bool open = window.pumpMessages(keys);
    for (int key : keys) {
        if (key == 0x1B) return false;                      // Escape
        // Space steps to the next frame and wraps back to the first after the last. It does not
        // restart the interval timer, so the automatic step may follow soon after.
        if (key == 0x20) current = (current + 1) % count;  // space
    }
    return open;
}

int runShow(const Args& args) {
    ShowOptions o;
    std::string error;
    if (!parseShowOptions(args, o, error)) return usageError(gName, error);
    ShowWindow shown;
    if (!shown.open(o, error)) {
        // The selftest hint is added only when no window could be opened, not when the window
        // opened but no device was created for it.
        if (!shown.window) error += "; 'zembtool renderer selftest --out DIR' writes the frames without one";
        return failure(error);
    }

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto since = start;
    size_t current = 0, presented = 0;
    // Each pass checks the time limit, advances the frame once per interval, then draws and
    // presents it. The 15 ms sleep keeps the loop to at most about 66 passes a second.
    while (pumpShowMessages(*shown.window, current, o.frames.size())) {
        const auto now = Clock::now();
        if (o.seconds > 0 && now - start >= std::chrono::duration<double>(o.seconds)) break;
        if (now - since >= std::chrono::milliseconds(o.intervalMs)) {
            current = (current + 1) % o.frames.size();
            since = now;
        }
        shown.window->setTitle((std::string("zembtool renderer show: ") + o.frames[current]->name).c_str());
        o.frames[current]->draw(*shown.device);
        shown.device->Present(nullptr, nullptr, nullptr, nullptr);
        ++presented;
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    nlohmann::ordered_json result;
    result["renderer"] = adapterRenderer().renderer;
    // Counts every Present of the run, printed once the window is closed or the time runs out.
    result["presented"] = presented;
    std::printf("%s\n", result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return kExitOk;
}

int runAs(const char* name, const Args& args) {
    // The name is set before dispatch, so every message from the action uses the name the command
    // was called by.
    gName = name;
    if (args[0] == "info") return runInfo(args);
    if (args[0] == "selftest") return runSelftest(args);
    if (args[0] == "show") return runShow(args);
    return usageError(gName, "unknown action '" + args[0] + "' (info, selftest or show)");
}

int runRenderer(const Args& args) { return runAs("renderer", args); }
int runGl(const Args& args) { return runAs("gl", args); }

}  // namespace

ZEMB_TOOL_COMMAND("renderer", "the renderer: info, self-test frames, a window showing them", kUsage, runRenderer);
// The same usage text serves both names; only gName differs between them.
ZEMB_TOOL_COMMAND("gl", "the renderer under its old name (see renderer)", kUsage, runGl);

}  // namespace zemb::tool
