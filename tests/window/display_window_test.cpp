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
#include "platform/d3d/gl/adapter/gl_direct3d.h"
#include "platform/d3d/gl/gl_device.h"
#include "platform/d3d/selftest.h"
#include "platform/d3d/video.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "support/run_command.h"
#include "support/sphere_picture.h"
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

// A window standing for a display of modeWidth x modeHeight, with a device
// whose back buffer is backWidth x backHeight (0 x 0: native).
struct ShapedWindow {
    HWND window = nullptr;
    IDirect3D8* d3d = nullptr;
    GlDevice* device = nullptr;

    bool create(int width, int height, int modeWidth, int modeHeight, UINT backWidth = 640, UINT backHeight = 480) {
        WindowOptions options;
        options.title = "zemb shaped window";
        options.width = width, options.height = height;
        options.openGl = true;
        options.displayWidth = modeWidth, options.displayHeight = modeHeight;
        window = createWindow(options);
        EXPECT_TRUE(window) << lastWindowError();
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        if (!window || !d3d) return false;
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = backWidth, p.BackBufferHeight = backHeight, p.BackBufferFormat = D3DFMT_X8R8G8B8;
        p.Windowed = 1, p.hDeviceWindow = window, p.EnableAutoDepthStencil = 1, p.AutoDepthStencilFormat = D3DFMT_D24S8;
        RenderDevice* made = nullptr;
        EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, 0x24, &p, &made), D3D_OK)
            << static_cast<GlDirect3D*>(d3d)->lastError();
        device = static_cast<GlDevice*>(made);
        return device != nullptr;
    }
    // A grey background and a white sphere, with the projection of the window's mode;
    // `frame` gets the back buffer, the result what the window shows.
    FrameImage showSphere(int modeWidth, int modeHeight, FrameImage* frame = nullptr) {
        FrameImage shown;
        device->setWindowReader([&](const FrameImage& image) { shown = image; });
        if (frame) device->setFrameReader([frame](const FrameImage& image) { *frame = image; });
        device->Clear(0, nullptr, 7, 0xFF404040u, 1.0f, 0);
        device->BeginScene();
        EXPECT_TRUE(drawWhiteSphere(*device, modeWidth, modeHeight, 6.0f, 1.5f));
        device->EndScene();
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        device->setWindowReader(nullptr);
        device->setFrameReader(nullptr);
        device->releaseCurrent();
        return shown;
    }
    ~ShapedWindow() {
        if (device) device->Release();
        if (d3d) d3d->Release();
        if (window) DestroyWindow(window);
    }
};

bool isGrey(const std::uint8_t* p) { return p[0] == 0x40 && p[1] == 0x40 && p[2] == 0x40; }
bool isBlack(const std::uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }

// --windowed --mode 800x450: the 640 x 480 picture fills the whole window,
// stretched, and the mode's projection undoes the stretch: a sphere is round.
void aWideModeFillsItsWindowAndKeepsSpheresRound() {
    ShapedWindow s;
    ASSERT_TRUE(s.create(800, 450, 800, 450));
    FrameImage frame;
    const FrameImage shown = s.showSphere(800, 450, &frame);
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    ASSERT_EQ(shown.width, 800);
    ASSERT_EQ(shown.height, 450);
    for (auto [x, y] : {std::pair{0, 0}, {799, 0}, {0, 449}, {799, 449}, {2, 225}, {797, 225}})
        EXPECT_TRUE(isGrey(shown.pixel(x, y))) << "no bars: " << x << ", " << y;
    const LitBounds b = litBounds(shown.rgba.data(), shown.width, shown.height);
    ASSERT_GT(b.width(), 100);
    EXPECT_NEAR(double(b.width()) / double(b.height()), 1.0, 0.03) << b.width() << " x " << b.height();
    // Seen from 6 units, a sphere of radius 1.5 spans 2 x 1.5 / sqrt(36 - 2.25) = 0.516 of the
    // horizontal field of view: 413 of 800 pixels.
    EXPECT_NEAR(b.width(), 413, 4);
    const LitBounds inFrame = litBounds(frame.rgba.data(), frame.width, frame.height);
    EXPECT_GT(double(inFrame.height()) / double(inFrame.width()), 1.05) << "tall in the back buffer";
}

// A screen wider than the mode (a 2:1 window showing a 4:3 mode): bars only
// for the difference, the sphere still round.
void aNarrowerModeIsLetterboxedOnlyByTheDifference() {
    ShapedWindow s;
    ASSERT_TRUE(s.create(800, 400, 1024, 768));
    const FrameImage shown = s.showSphere(1024, 768);
    ASSERT_EQ(shown.width, 800);
    // 4:3 in 800 x 400 is 533 x 400 from x 133.
    EXPECT_TRUE(isBlack(shown.pixel(120, 200)));
    EXPECT_TRUE(isBlack(shown.pixel(680, 200)));
    EXPECT_TRUE(isGrey(shown.pixel(140, 5)));
    EXPECT_TRUE(isGrey(shown.pixel(660, 395)));
    const LitBounds b = litBounds(shown.rgba.data(), shown.width, shown.height);
    EXPECT_NEAR(double(b.width()) / double(b.height()), 1.0, 0.03) << b.width() << " x " << b.height();
}

// --render-size native: the back buffer takes the pixel size of the window's picture area.
void aNativeBackBufferMatchesThePictureArea() {
    ShapedWindow s;
    ASSERT_TRUE(s.create(800, 400, 1024, 768, 0, 0));
    FrameImage frame;
    const FrameImage shown = s.showSphere(1024, 768, &frame);
    EXPECT_EQ(frame.width, 533);
    EXPECT_EQ(frame.height, 400);
    const LitBounds b = litBounds(shown.rgba.data(), shown.width, shown.height);
    EXPECT_NEAR(double(b.width()) / double(b.height()), 1.0, 0.03) << b.width() << " x " << b.height();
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
    {
        SCOPED_TRACE("a wide mode in its window");
        aWideModeFillsItsWindowAndKeepsSpheresRound();
    }
    {
        SCOPED_TRACE("a narrower mode");
        aNarrowerModeIsLetterboxedOnlyByTheDifference();
    }
    {
        SCOPED_TRACE("native back buffer");
        aNativeBackBufferMatchesThePictureArea();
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
