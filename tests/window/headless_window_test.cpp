// Windows without a display: messages, titles, canvases, the device drawing
// into a window's (headless) context.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/d3d/gl/adapter/gl_direct3d.h"
#include "platform/d3d/gl/gl_device.h"
#include "platform/d3d/video.h"
#include "platform/window/message_loop.h"
#include "platform/window/system.h"
#include "platform/window/window.h"

namespace zemb::test {
namespace {

using namespace zemb::win;

// Each test runs against the headless video backend and owns at most one window, kept in `window`
// so that TearDown can destroy whatever the test left behind.
class HeadlessWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP inside SetUp also skips the test body, so with ZEMB_TEST_DISPLAY set every
        // test here is reported as skipped.
        if (std::getenv("ZEMB_TEST_DISPLAY")) GTEST_SKIP() << "the display child runs only WindowOnXvfb";
        // The backend is chosen before any window exists, and the assertion confirms that
        // createWindow will give headless windows, which the fixed 640x480 expectations below
        // depend on.
        setVideoBackend(VideoBackend::Headless);
        ASSERT_TRUE(windowsAreHeadless());
    }
    void TearDown() override {
        // Tests that close the window themselves leave a dead handle, and IsWindow keeps TearDown
        // from destroying it a second time. Draining afterwards keeps this test's queued paints
        // and destroys out of the next test, because drain removes messages for every window.
        if (window && IsWindow(window)) DestroyWindow(window);
        drain();
    }
    // Takes every queued message out (of any window).
    void drain() {
        // A null window filter with the range 0..0 matches every message of every window.
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // An empty proc gives a window with no procedure, which the default-close test relies on.
    // openGl asks for the context that the device test draws into.
    HWND make(WNDPROC proc = {}, bool openGl = false) {
        WindowOptions options;
        options.title = "Vindra Zemb Intro deluxe [LOADING]";
        options.fullscreen = true;
        options.windowProc = std::move(proc);
        options.openGl = openGl;
        // The handle is stored before it is returned, so TearDown still cleans up when the
        // caller's ASSERT fails.
        window = createWindow(options);
        return window;
    }
    HWND window = nullptr;
};

TEST_F(HeadlessWindow, AFullScreenWindowHasTheVirtualScreensSize) {
    ASSERT_TRUE(make());
    // The headless virtual screen is 640x480, and a fullscreen window's client area takes the
    // whole of it.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    EXPECT_EQ(windowTitle(window), "Vindra Zemb Intro deluxe [LOADING]");
}

TEST_F(HeadlessWindow, ANewWindowGetsOnePaintAndInvalidatingQueuesNoMore) {
    ASSERT_TRUE(make());
    // Both invalidations happen before any retrieval, yet only one WM_PAINT comes back, so pending
    // paints merge rather than queue one per call.
    InvalidateRect(window, nullptr, 1);
    InvalidateRect(window, nullptr, 1);
    MSG m;
    ASSERT_EQ(GetMessageA(&m, window, 0, 0), 1);
    EXPECT_EQ(m.message, WM_PAINT);
    // 0 means the queue is empty: GetMessageA already removed the single pending paint.
    EXPECT_EQ(PeekMessageA(&m, window, 0, 0, PM_REMOVE), 0);
    // Once the paint has been taken, a new invalidation queues a fresh one.
    InvalidateRect(window, nullptr, 1);
    EXPECT_EQ(PeekMessageA(&m, window, 0, 0, PM_REMOVE), 1);
    EXPECT_EQ(m.message, WM_PAINT);
}

TEST_F(HeadlessWindow, KeysAndPaintsReachTheWindowProcedure) {
    std::vector<std::pair<UINT, WPARAM>> seen;
    ASSERT_TRUE(make([&](HWND, UINT message, WPARAM w, LPARAM) -> LRESULT {
        seen.emplace_back(message, w);
        return 0;
    }));
    // Each press gives a keydown and then a keyup, with the key in wParam. Both come after the
    // paint from window creation, as the expected order shows.
    ASSERT_TRUE(simulateKeyPress(window, VK_SPACE));
    ASSERT_TRUE(simulateKeyPress(window, VK_ESCAPE));
    MSG m;
    // The loop is capped at five because GetMessageA would block forever once the five expected
    // messages are used up.
    for (int i = 0; i < 5 && GetMessageA(&m, window, 0, 0) == 1; ++i) DispatchMessageA(&m);
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_PAINT, 0}, {WM_KEYDOWN, VK_SPACE}, {WM_KEYUP, VK_SPACE}, {WM_KEYDOWN, VK_ESCAPE}, {WM_KEYUP, VK_ESCAPE}};
    EXPECT_EQ(seen, expected);
}

TEST_F(HeadlessWindow, PostingFromAnotherThreadWakesTheLoop) {
    ASSERT_TRUE(make());
    // The creation paint is removed here, so the only message GetMessageA can return is the posted
    // one.
    drain();
    std::thread poster([&] {
        // The delay lets the main thread block in GetMessageA before the post arrives, so the test
        // checks waking from a wait, not reading a queue that was already filled.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        PostMessageA(window, WM_USER + 7, 42, 0);
    });
    MSG m;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(GetMessageA(&m, window, 0, 0), 1);
    poster.join();
    EXPECT_EQ(m.message, WM_USER + 7);
    EXPECT_EQ(m.wParam, 42u);
    // The two-second bound fails a loop that only notices posts on a slow poll or timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // GetMessageA returns 0 for the quit message and carries the exit code 3 in wParam.
    PostQuitMessage(3);
    ASSERT_EQ(GetMessageA(&m, window, 0, 0), 0);
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(HeadlessWindow, ClosingDestroysAndDestroyReachesTheProcedureOnce) {
    int destroys = 0;
    // Every message goes to DefWindowProcA, so WM_CLOSE takes the default path that destroys the
    // window.
    ASSERT_TRUE(make([&](HWND hwnd, UINT message, WPARAM w, LPARAM l) -> LRESULT {
        if (message == WM_DESTROY) ++destroys;
        return DefWindowProcA(hwnd, message, w, l);
    }));
    PostMessageA(window, WM_CLOSE, 0, 0);
    MSG m;
    while (GetMessageA(&m, window, 0, 0) == 1) DispatchMessageA(&m);  // ends: the window is gone
    // The loop stops once the handle is dead, because GetMessageA then returns -1 instead of 1.
    EXPECT_EQ(destroys, 1);
    EXPECT_FALSE(IsWindow(window));
    // Destroying a dead handle fails and sends no second WM_DESTROY, so the count stays at one.
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_EQ(GetMessageA(&m, window, 0, 0), -1);
}

// Without a procedure, WM_DESTROY is queued rather than delivered. It can still be fetched after
// IsWindow turns false, and only after that does the handle give -1.
TEST_F(HeadlessWindow, AWindowWithoutProcedureIsClosedByDispatchAndGetsItsDestroyQueued) {
    ASSERT_TRUE(make());
    drain();
    PostMessageA(window, WM_CLOSE, 0, 0);
    MSG m;
    ASSERT_EQ(GetMessageA(&m, window, 0, 0), 1);
    EXPECT_EQ(m.message, WM_CLOSE);
    DispatchMessageA(&m);  // the default handling destroys the window
    EXPECT_FALSE(IsWindow(window));
    ASSERT_EQ(GetMessageA(&m, window, 0, 0), 1);
    EXPECT_EQ(m.message, WM_DESTROY);
    EXPECT_EQ(GetMessageA(&m, window, 0, 0), -1);
}

TEST_F(HeadlessWindow, TitlesFromAnotherThreadNeverWait) {
    ASSERT_TRUE(make());
    std::thread demo([&] {
        // A thousand titles are set from a thread with no message loop; the join would hang if
        // SetWindowTextA waited for the window's thread.
        for (int i = 0; i < 1000; ++i) SetWindowTextA(window, ("title " + std::to_string(i)).c_str());
    });
    demo.join();  // no message loop ran meanwhile
    EXPECT_EQ(windowTitle(window), "title 999");
    // A null handle makes the call fail instead of crashing.
    EXPECT_FALSE(SetWindowTextA(nullptr, "x"));
}

TEST_F(HeadlessWindow, PresentedCanvasesAreKept) {
    ASSERT_TRUE(make());
    // The background and the fill are opaque ARGB colours. The filled corner covers (5,5) but not
    // (50,50), which keeps the background.
    Canvas canvas(640, 480, 0xFF9696C8u);
    canvas.fillRect({0, 0, 10, 10}, 0xFF000000u);
    ASSERT_TRUE(presentCanvas(window, canvas));
    Canvas shown;
    // Reads back what the window last presented; no display is involved.
    ASSERT_TRUE(lastPresentedCanvas(window, &shown));
    EXPECT_EQ(shown.pixel(5, 5), 0xFF000000u);
    EXPECT_EQ(shown.pixel(50, 50), 0xFF9696C8u);
}

TEST_F(HeadlessWindow, TheDeviceDrawsIntoTheWindowsContext) {
    // openGl is true so the window carries the context the device renders into.
    ASSERT_TRUE(make({}, true));
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_TRUE(d3d);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = 640, p.BackBufferHeight = 480, p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.hDeviceWindow = window, p.EnableAutoDepthStencil = 1, p.AutoDepthStencilFormat = D3DFMT_D24S8;
    RenderDevice* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, 0x24, &p, &device), D3D_OK);
    // The static_cast expects this adapter to hand out GlDevice objects. The frame reader lets the
    // test see each presented frame without a display.
    auto* gl = static_cast<GlDevice*>(device);
    FrameImage frame;
    gl->setFrameReader([&](const FrameImage& f) { frame = f; });
    device->Clear(0, nullptr, 7, 0xFF123456u, 1.0f, 0);
    // The frame is checked straight after Present, so the reader must be called before Present
    // returns.
    device->Present(nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(frame.width, 640);
    // 0xFF123456 is A=FF R=12 G=34 B=56, so a first byte of 0x12 means each frame pixel starts
    // with its red channel.
    EXPECT_EQ(frame.pixel(10, 10)[0], 0x12);
    device->Release();
    d3d->Release();
}

TEST_F(HeadlessWindow, DisplayCursorAndMessageBoxes) {
    // The first mode reported is 640 wide at 32 bits per pixel, matching the virtual screen.
    const auto modes = displayModes();
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.front().width, 640);
    EXPECT_EQ(modes.front().bitsPerPixel, 32);
    // ShowCursor returns a running counter that starts at 0. Two hides give -1 and then -2, and
    // two shows bring it back to -1 and then 0, leaving it balanced for later tests.
    EXPECT_EQ(ShowCursor(0), -1);
    EXPECT_EQ(ShowCursor(0), -2);
    EXPECT_EQ(ShowCursor(1), -1);
    EXPECT_EQ(ShowCursor(1), 0);
    EXPECT_TRUE(SetCursorPos(1, 1));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "UnSuccesfully inited d3d!", "wiee!", MB_OK), IDOK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "wiee!: UnSuccesfully inited d3d!\n");
}

}  // namespace
}  // namespace zemb::test
