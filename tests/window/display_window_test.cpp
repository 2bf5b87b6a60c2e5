// Windows on a real display. The test starts an Xvfb server and runs itself
// again against it in a child process, which does the checks (the video
// backend is chosen once per process, and the rest of this program runs
// headless). Skipped when Xvfb is not installed.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/d3d/gl/gl_context.h"
#include "platform/d3d/gl/gl_direct3d.h"
#include "platform/d3d/gl/gl_device.h"
#include "platform/d3d/gl/gl_selftest.h"
#include "platform/d3d/gl/video_system.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "support/run_command.h"
#include "support/xvfb.h"

namespace zemb::test {
namespace {

using namespace zemb::win;

// ---- the child: checks that need a display ------------------------------------------------

struct DisplaySetUp {
    HWND window = nullptr;
    IDirect3D8* d3d = nullptr;
    GlDevice* device = nullptr;

    bool create() {
        setVideoBackend(VideoBackend::Display);
        EXPECT_FALSE(videoIsHeadless());
        WindowOptions options;
        options.title = "zemb display test";
        options.width = 400, options.height = 200;
        options.openGl = true;
        window = createWindow(options);
        EXPECT_TRUE(window) << lastWindowError();
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        if (!window || !d3d) return false;
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = 640, p.BackBufferHeight = 480, p.BackBufferFormat = D3DFMT_X8R8G8B8;
        p.Windowed = 1, p.hDeviceWindow = window, p.EnableAutoDepthStencil = 1, p.AutoDepthStencilFormat = D3DFMT_D24S8;
        RenderDevice* made = nullptr;
        EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, 0x24, &p, &made), D3D_OK)
            << static_cast<GlDirect3D*>(d3d)->lastError();
        device = static_cast<GlDevice*>(made);
        return device != nullptr;
    }
    ~DisplaySetUp() {
        if (device) device->Release();
        if (d3d) d3d->Release();
        if (window) DestroyWindow(window);
    }
};

void framesAreFittedIntoTheWindowWithTheirAspect(DisplaySetUp& s) {
    FrameImage shown;
    s.device->setWindowReader([&](const FrameImage& image) { shown = image; });
    findSelftestFrame("textured")->draw(*s.device);
    ASSERT_EQ(s.device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    s.device->setWindowReader(nullptr);
    s.device->releaseCurrent();  // drawing took the context: hand it back for the next checks
    ASSERT_EQ(shown.width, 400);
    ASSERT_EQ(shown.height, 200);
    // 640 x 480 fits as 266 x 200, from x 67: black bars left and right.
    EXPECT_EQ(shown.pixel(20, 100)[0] + shown.pixel(20, 100)[1] + shown.pixel(20, 100)[2], 0);
    EXPECT_EQ(shown.pixel(380, 100)[0] + shown.pixel(380, 100)[1] + shown.pixel(380, 100)[2], 0);
    const std::uint8_t* topLeft = shown.pixel(130, 50);
    EXPECT_TRUE(topLeft[0] > 200 && topLeft[1] < 50 && topLeft[2] < 50) << int(topLeft[0]);  // red
    const std::uint8_t* bottomRight = shown.pixel(270, 150);
    EXPECT_TRUE(bottomRight[0] > 200 && bottomRight[1] > 200 && bottomRight[2] > 200);  // white
}

void escapeArrivesAsAKeyMessage(DisplaySetUp& s) {
    ASSERT_TRUE(simulateKeyPress(s.window, VK_ESCAPE));
    MSG m;
    bool escape = false;
    for (int i = 0; i < 50 && !escape && GetMessageA(&m, s.window, 0, 0) == 1; ++i)
        escape = m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE;
    EXPECT_TRUE(escape);
}

void theCanvasShowsOnlyWhileNoOtherThreadDraws(DisplaySetUp& s) {
    Canvas canvas(400, 200, 0xFF9696C8u);
    EXPECT_TRUE(presentCanvas(s.window, canvas));  // the main thread may paint the loading screen
    std::thread demo([&] {
        s.device->Clear(0, nullptr, 7, 0, 1.0f, 0);  // takes the context and keeps it
        std::thread main([&] { EXPECT_FALSE(presentCanvas(s.window, canvas)); });
        main.join();
        s.device->releaseCurrent();
    });
    demo.join();
    EXPECT_TRUE(presentCanvas(s.window, canvas));
}

void titlesFromTheDemoThreadReachTheWindow(DisplaySetUp& s) {
    std::thread demo([&] {
        SetWindowTextA(s.window, "Vindra Zemb Intro deluxe [part 1/6] [time = 0] [fps = 0]");
        PostMessageA(s.window, WM_USER, 0, 0);
    });
    demo.join();
    MSG m;
    while (GetMessageA(&m, s.window, 0, 0) == 1 && m.message != WM_USER) {
    }
    EXPECT_EQ(windowTitle(s.window), "Vindra Zemb Intro deluxe [part 1/6] [time = 0] [fps = 0]");
}

void aWindowWithoutGlShowsItsCanvas() {
    WindowOptions options;
    options.title = "D3d8 Zemb setup";
    options.width = 260, options.height = 410;
    options.topmost = true;
    HWND dialog = createWindow(options);
    ASSERT_TRUE(dialog) << lastWindowError();
    Canvas canvas(260, 410, 0xFFD4D0C8u);
    canvas.drawText(5, 15, "Choose the zembest mode", 0xFF000000u);
    EXPECT_TRUE(presentCanvas(dialog, canvas));
    MSG m;
    while (PeekMessageA(&m, dialog, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    EXPECT_TRUE(DestroyWindow(dialog));
}

void runDisplayChecks() {
    DisplaySetUp s;
    ASSERT_TRUE(s.create());
    {
        SCOPED_TRACE("fitted frames");
        framesAreFittedIntoTheWindowWithTheirAspect(s);
    }
    {
        SCOPED_TRACE("escape");
        escapeArrivesAsAKeyMessage(s);
    }
    {
        SCOPED_TRACE("canvas");
        theCanvasShowsOnlyWhileNoOtherThreadDraws(s);
    }
    {
        SCOPED_TRACE("title");
        titlesFromTheDemoThreadReachTheWindow(s);
    }
    {
        SCOPED_TRACE("window without GL");
        aWindowWithoutGlShowsItsCanvas();
    }
}

// ---- the parent: an Xvfb server for the child ----------------------------------------------

TEST(WindowOnXvfb, ShowsFittedFramesAndDeliversKeysAndTitles) {
    if (std::getenv("ZEMB_TEST_DISPLAY")) return runDisplayChecks();  // the child
    Xvfb server;
    ASSERT_TRUE(server.start()) << "Xvfb is not available (scripts/install-deps.sh installs it)";
    // A stuck child must not stall the suite: timeout ends it.
    const std::string env = "timeout -s KILL 120 env DISPLAY=" + server.display() + " ZEMB_TEST_DISPLAY=1 ";
    const CommandResult child =
        runCommand(env + "/proc/" + std::to_string(getpid()) + "/exe --gtest_filter='WindowOnXvfb.*'");
    EXPECT_EQ(child.exitCode, 0) << child.out << child.err;
    EXPECT_NE(child.out.find("[  PASSED  ] 1 test"), std::string::npos) << child.out;

    const CommandResult show = runCommand(env + builtProgram("zembtool") + " gl show --seconds 1 --interval 100");
    EXPECT_EQ(show.exitCode, 0) << show.err;
    EXPECT_NE(show.out.find("\"presented\""), std::string::npos) << show.out;
}

}  // namespace
}  // namespace zemb::test
