// zembtool gl: what the renderer is, and the renderer self-test frames.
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
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "tools/command.h"

namespace zemb::tool {
namespace {

// The usage text registered for "gl". Its frame names are the ones findSelftestFrame is expected
// to accept.
constexpr const char* kUsage =
    "usage: zembtool gl info\n"
    "       zembtool gl selftest --out DIR [--frame NAME ...]\n"
    "       zembtool gl show [--frame NAME ...] [--size WxH] [--interval MS] [--seconds S]\n\n"
    "  info      prints the GL renderer the device layer uses:\n"
    "            {\"renderer\":\"...\",\"version\":\"...\",\"hardwareTnL\":false,\"maxTextureBlendStages\":8}\n"
    "  selftest  renders the renderer self-test frames headless (640 x 480, after the\n"
    "            gamma pass), writes each to DIR/NAME.png (DIR is created if needed) and\n"
    "            compares it with the pixels it must show. Prints {\"renderer\",\"ok\",\"frames\"}\n"
    "            with a verdict per frame, {\"name\":\"clear\",\"file\":\"DIR/clear.png\",\"ok\":true},\n"
    "            plus \"mismatches\" ([{\"x\",\"y\",\"expected\",\"got\"}]) when not ok.\n"
    "            --frame limits the run to the named frames. Frames: clear, textured,\n"
    "            lit, gamma, blend-add, blend-alpha, depth-cull, upload16.\n"
    "Exit status: 0 ok, 2 bad arguments, 1 no GL, a frame that does not show its\n"
    "expected pixels, or files that could not be written.\n";

// This is for environment and output failures, exit 1. Argument problems go through usageError
// instead, exit 2.
int failure(const std::string& message) {
    std::fprintf(stderr, "zembtool gl: %s\n", message.c_str());
    return kExitFailure;
}

// args[0] is "info"; any further argument is a usage error.
int runInfo(const Args& args) {
    if (args.size() != 1) return usageError("gl", "info takes no arguments");
    const AdapterRenderer& adapter = adapterRenderer();
    // An empty renderer name means no usable GL context. This is checked before the device caps
    // are queried.
    if (adapter.renderer.empty()) return failure("no OpenGL 3.3 core renderer available");
    const D3DCAPS8 caps = adapterDeviceCaps();
    nlohmann::ordered_json out;
    out["renderer"] = adapter.renderer;
    out["version"] = adapter.version;
    // Reports the hardware transform-and-lighting capability bit from DevCaps as a JSON boolean.
    out["hardwareTnL"] = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    out["maxTextureBlendStages"] = caps.MaxTextureBlendStages;
    std::printf("%s\n", out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return kExitOk;
}

// The frames named by --frame, or all of them; false with a message for an unknown name.
bool chooseFrames(const Args& args, std::vector<const SelftestFrame*>& frames, std::string& error) {
    // Collects the value of every --frame occurrence. "--frame lit --frame gamma" gives ["lit",
    // "gamma"], and a name given twice is rendered twice.
    const std::vector<std::string> names = optionValues(args, "--frame");
    if (names.empty()) {
        // With no --frame, every frame is selected, in the order selftestFrames lists them.
        for (const SelftestFrame& frame : selftestFrames()) frames.push_back(&frame);
        return true;
    }
    for (const std::string& name : names) {
        // The first unknown name stops the scan. Frames already pushed stay in the vector, but
        // every caller returns a usage error without using them.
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
    // Unlike checkArguments, this allows no positional argument at all. "selftest d" fails with
    // "unknown argument 'd'", and "selftest --out d --frame" fails with "--frame needs a value".
    for (size_t i = 1; i < args.size(); ++i) {
        bool known = false;
        for (const char* option : options) known |= args[i] == option;
        // The next argument is taken as the value even when it starts with "--". In "--out --frame
        // lit", "--frame" becomes DIR and "lit" is then an unknown argument.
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
    if (!validOptions(args, {"--out", "--frame"}, error)) return usageError("gl", error);
    const std::string* out = optionValue(args, "--out");
    // An empty DIR ("--out ''") is rejected along with a missing one.
    if (!out || out->empty()) return usageError("gl", "selftest needs --out DIR");
    std::vector<const SelftestFrame*> frames;
    if (!chooseFrames(args, frames, error)) return usageError("gl", error);

    std::error_code ec;
    // create_directories also reports success when DIR already exists. Only a real failure, such
    // as a file in the way, sets ec.
    std::filesystem::create_directories(*out, ec);
    if (ec) return failure("cannot create " + *out + ": " + ec.message());
    // On failure the offscreen device constructor leaves its reason in `error`, which is then
    // reported with exit status 1.
    std::unique_ptr<RenderDevice> device = createOffscreenDevice({}, &error);
    if (!device) return failure("no GL device: " + error);
    FrameImage captured;
    // The reader copies each delivered frame into `captured`. The PNG writer and the probe check
    // below both read that copy.
    device->setFrameReader([&](const FrameImage& frame) { captured = frame; });

    nlohmann::ordered_json written = nlohmann::json::array();
    int failedFrames = 0;
    for (const SelftestFrame* frame : frames) {
        // The image is cleared first, so a frame that delivers no image cannot be judged against
        // the previous frame's pixels.
        captured = FrameImage{};
        frame->draw(*device);
        // `captured` is read right after Present, so the frame must have reached the reader by the
        // time Present returns.
        device->Present(nullptr, nullptr, nullptr, nullptr);
        const std::string path = (std::filesystem::path(*out) / (std::string(frame->name) + ".png")).string();
        // One unwritable PNG ends the whole run with exit 1 before any JSON is printed.
        if (!writePng(path, captured.width, captured.height, captured.rgba.data(), &error))
            return failure("cannot write " + path + ": " + error);
        // The probes are looked up by frame name and compared with the captured pixels. An empty
        // result means the frame passed.
        const std::vector<SelftestProbe> failed = failedSelftestProbes(frame->name, captured);
        nlohmann::ordered_json entry{{"name", frame->name}, {"file", path}, {"ok", failed.empty()}};
        if (!failed.empty()) {
            ++failedFrames;
            nlohmann::ordered_json points = nlohmann::json::array();
            for (const SelftestProbe& p : failed) {
                // A probe outside the image, or any probe when nothing was captured (a 0 x 0
                // image), reports "got": null instead of reading a pixel.
                const bool inside = captured.width > p.x && captured.height > p.y && !captured.rgba.empty();
                const std::uint8_t* px = inside ? captured.pixel(p.x, p.y) : nullptr;
                // Colours are written as [r,g,b] arrays. The alpha byte of the captured RGBA pixel
                // is left out.
                points.push_back({{"x", p.x}, {"y", p.y}, {"expected", {p.r, p.g, p.b}},
                                  {"got", px ? nlohmann::json{px[0], px[1], px[2]} : nlohmann::json(nullptr)}});
            }
            entry["mismatches"] = points;
        }
        written.push_back(entry);
    }
    nlohmann::ordered_json result;
    result["renderer"] = adapterRenderer().renderer;
    // "ok" is true only when no frame had a mismatch. Every frame is still rendered and listed
    // either way.
    result["ok"] = failedFrames == 0;
    result["frames"] = written;
    std::printf("%s\n", result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    // The JSON report is printed before the failure exit, so the caller can see which frames
    // failed.
    if (failedFrames > 0) {
        std::fprintf(stderr, "zembtool gl: %d of %zu frames do not show their expected pixels\n", failedFrames,
                     frames.size());
        return kExitFailure;
    }
    return kExitOk;
}

// Parsed settings for "show". When --size, --interval or --seconds is absent, the defaults here
// apply.
struct ShowOptions {
    std::vector<const SelftestFrame*> frames;
    int width = 800, height = 600;
    long intervalMs = 1000;
    double seconds = 0;  // 0: until Escape
};

// The first failing check stops parsing, and its message is left in `error`.
bool parseShowOptions(const Args& args, ShowOptions& o, std::string& error) {
    if (!validOptions(args, {"--frame", "--size", "--interval", "--seconds"}, error) || !chooseFrames(args, o.frames, error))
        return false;
    if (const std::string* size = optionValue(args, "--size")) {
        long w = 0, h = 0;
        // Splits at the first 'x'. "1024x768" gives 1024 and 768, while "1024" (no 'x') and
        // "32x32" (below 64x48) are rejected.
        const size_t x = size->find('x');
        if (x == std::string::npos || !parseInt(size->substr(0, x), w) || !parseInt(size->substr(x + 1), h) || w < 64 ||
            h < 48 || w > 8192 || h > 8192) {
            error = "--size must be WxH between 64x48 and 8192x8192";
            return false;
        }
        // Both values are at most 8192 here, so the narrowing to int cannot overflow.
        o.width = int(w), o.height = int(h);
    }
    if (const std::string* interval = optionValue(args, "--interval")) {
        // parseInt writes straight into the option, which is then held to 10 ms through one hour.
        if (!parseInt(*interval, o.intervalMs) || o.intervalMs < 10 || o.intervalMs > 3600000) {
            error = "--interval must be 10 to 3600000 milliseconds";
            return false;
        }
    }
    if (const std::string* seconds = optionValue(args, "--seconds")) {
        // Writing the test as !(seconds > 0) also rejects NaN, which would pass a plain "seconds
        // <= 0" test.
        if (!parseDouble(*seconds, o.seconds) || !(o.seconds > 0) || o.seconds > 86400) {
            error = "--seconds must be a positive number up to 86400";
            return false;
        }
    }
    return true;
}

// Takes the waiting messages; false once the user asked to quit. Space moves on.
// The message and key names are unqualified: the SDK's are macros on Windows.
bool pumpShowMessages(HWND window, size_t& current, size_t count) {
    using namespace win;
    MSG m;
    // All waiting messages are drained before the next frame is drawn, so key presses made during
    // a frame are not lost.
    while (win::PeekMessageA(&m, window, 0, 0, PM_REMOVE)) {
        if (m.message == WM_CLOSE || m.message == WM_DESTROY) return false;
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) return false;
        // Space advances with wrap-around: with 3 frames, index 2 goes to 0.
        if (m.message == WM_KEYDOWN && m.wParam == VK_SPACE) current = (current + 1) % count;
    }
    return true;
}

// The window and a device drawing into it; false with a message on failure.
struct ShowWindow {
    // Owned handles: the destructor releases whichever of them were set, even after a partly
    // failed open.
    HWND window = nullptr;
    IDirect3D8* d3d = nullptr;
    RenderDevice* device = nullptr;

    bool open(const ShowOptions& o, std::string& error) {
        win::WindowOptions options;
        options.title = "zembtool gl show";
        // --size only sets the window size. The device's back buffer below stays 640 x 480.
        options.width = o.width, options.height = o.height;
        options.resizable = true;
        options.openGl = true;
        window = win::createWindow(options);
        if (!window) {
            error = "no window: " + win::lastWindowError();
            return false;
        }
        // The Direct3D object is requested before the parameters are filled in. A null result is
        // reported as "no renderer" only after that.
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS params{};
        // The back buffer uses the same 640 x 480 size as the headless self-test.
        params.BackBufferWidth = 640, params.BackBufferHeight = 480, params.BackBufferFormat = D3DFMT_X8R8G8B8;
        params.Windowed = 1, params.hDeviceWindow = window;
        params.EnableAutoDepthStencil = 1, params.AutoDepthStencilFormat = D3DFMT_D24S8;
        const DWORD flags = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED;
        if (!d3d) {
            error = "no renderer";
            return false;
        }
        // The HRESULT goes into the message as a decimal number through std::to_string.
        if (const HRESULT result = d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, flags, &params, &device);
            FAILED(result)) {
            error = "no device for the window (CreateDevice failed with " + std::to_string(result) + ")";
            return false;
        }
        return true;
    }
    // Release happens in the reverse order of creation: device, then renderer, then window.
    ~ShowWindow() {
        if (device) device->Release();
        if (d3d) d3d->Release();
        if (window) win::DestroyWindow(window);
    }
};

// Options are checked before the display, so bad arguments exit 2 even on a machine without a
// display.
int runShow(const Args& args) {
    ShowOptions o;
    std::string error;
    if (!parseShowOptions(args, o, error)) return usageError("gl", error);
    // Checked before any window is created, so a headless run fails with a hint to use selftest
    // instead of a window error.
    if (videoIsHeadless())
        return failure("no display to show a window on (DISPLAY is not set); "
                       "'zembtool gl selftest --out DIR' writes the frames without one");
    ShowWindow shown;
    if (!shown.open(o, error)) return failure(error);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto since = start;
    // `current` indexes o.frames, and `presented` counts Present calls for the final report.
    size_t current = 0, presented = 0;
    // The loop ends on a quit message or Escape (pumpShowMessages returns false), or when
    // --seconds has passed.
    while (pumpShowMessages(shown.window, current, o.frames.size())) {
        const auto now = Clock::now();
        if (o.seconds > 0 && now - start >= std::chrono::duration<double>(o.seconds)) break;
        // Advancing by the timer resets `since`, so each frame stays on screen for a full
        // interval. A Space press in between advances without resetting it.
        if (now - since >= std::chrono::milliseconds(o.intervalMs)) {
            current = (current + 1) % o.frames.size();
            since = now;
        }
        // The title is rewritten on every pass, so it follows a change made by either Space or the
        // timer.
        win::SetWindowTextA(shown.window, (std::string("zembtool gl show: ") + o.frames[current]->name).c_str());
        o.frames[current]->draw(*shown.device);
        shown.device->Present(nullptr, nullptr, nullptr, nullptr);
        ++presented;
        // The 15 ms pause caps the loop at about 66 passes per second (1000 / 15).
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    nlohmann::ordered_json result;
    result["renderer"] = adapterRenderer().renderer;
    result["presented"] = presented;
    std::printf("%s\n", result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return kExitOk;
}

// args[0] is the action that follows "gl".
int run(const Args& args) {
    if (args[0] == "info") return runInfo(args);
    if (args[0] == "selftest") return runSelftest(args);
    if (args[0] == "show") return runShow(args);
    return usageError("gl", "unknown action '" + args[0] + "' (info, selftest or show)");
}

}  // namespace

// Registered during static initialisation like every other subcommand.
ZEMB_TOOL_COMMAND("gl", "the GL renderer: info, self-test frames, a window showing them", kUsage, run);

}  // namespace zemb::tool
