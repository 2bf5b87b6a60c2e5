// zemb on Windows (Win32, Direct3D 8, WinMM, GDI): the demo. Without options:
// the set-up dialog, then the demo full screen with music. --capture renders
// offline; --headless is Linux's only.
#include <windows.h>

#include <cstdio>

#include "app/run/interactive_run.h"
#include "app/run/program.h"
#include "app/win32/win32_platform.h"

namespace {

// A program of the Windows subsystem has no console of its own: its messages
// go to the console it was started from, unless its output is redirected.
void attachParentConsole() {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error && error != INVALID_HANDLE_VALUE && GetFileType(error) != FILE_TYPE_UNKNOWN) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    attachParentConsole();
    zemb::runProgram(__argc, __argv, {[](const zemb::Options& options, const zemb::ContentFiles* content) {
                                          static zemb::Win32Platform platform;
                                          return zemb::runInteractive(options, content, platform);
                                      },
                                      {}});
}
