// zemb on Windows (Win32, Direct3D 8, WinMM, GDI): the demo. Without options:
// the set-up dialog, then the demo full screen with music. --capture renders
// offline; --headless is Linux's only.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/driver/demo_driver.h"
#include "app/run/capture.h"
#include "app/run/interactive_run.h"
#include "app/run/options.h"
#include "app/run/picture_options.h"
#include "app/win32/win32_platform.h"
#include "content/content_dir.h"
#include "platform/debug/debug_output.h"

namespace {

// The process ends at once, like ExitProcess: the demo and audio threads may
// still be running, so no static destructors may run under them.
[[noreturn]] void endProcess(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

// A program of the Windows subsystem has no console of its own: its messages
// go to the console it was started from, unless its output is redirected.
void attachParentConsole() {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error && error != INVALID_HANDLE_VALUE && GetFileType(error) != FILE_TYPE_UNKNOWN) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
}

const zemb::ContentFiles* loadContent(const std::string& dir) {
    if (dir.empty()) return nullptr;
    static zemb::ContentLoad load = zemb::loadContentDirectory(dir);
    if (load.ok()) return &load.files;
    for (const std::string& error : load.errors) std::fprintf(stderr, "%s\n", error.c_str());
    std::fprintf(stderr, "zemb: the content in %s has %zu problem%s; nothing was shown\n", dir.c_str(),
                 load.errors.size(), load.errors.size() == 1 ? "" : "s");
    endProcess(2);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    attachParentConsole();
    const zemb::ParsedOptions parsed = zemb::parseOptions(__argc, __argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "zemb: %s. See 'zemb --help'.\n", parsed.error.c_str());
        return 2;
    }
    const zemb::Options& options = parsed.options;
    if (options.help) {
        std::fputs(zemb::usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("zemb %s\n", ZEMB_VERSION);
        return 0;
    }
    if (options.headless) {
        std::fprintf(stderr, "zemb: --headless runs on Linux only; on Windows, --capture renders without a window\n");
        return 2;
    }
    if (options.trace) zemb::setDebugTrace(true);
    if (const std::string error = zemb::checkRendererOffers(options); !error.empty()) {
        std::fprintf(stderr, "zemb: %s\n", error.c_str());
        return 2;
    }
    zemb::setExitHandler([](int code) { endProcess(code); });
    const zemb::ContentFiles* content = loadContent(options.contentDir);
    if (options.capture) {
        zemb::CaptureRequest request{*options.capture, options.mode, options.geometryDetail, options.msaa};
        request.content = content;
        request.startTime = options.startTime;
        endProcess(zemb::runCapture(request));
    }
    static zemb::Win32Platform platform;
    endProcess(zemb::runInteractive(options, content, platform));
}
