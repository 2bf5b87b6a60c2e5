// zemb on Windows (Win32, Direct3D 8, WinMM, GDI): the demo. Without options:
// the set-up dialog, then the demo full screen with music. --capture renders
// offline; --headless is Linux's only.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "app/run/interactive_run.h"
#include "app/run/program.h"
#include "app/win32/win32_platform.h"

namespace {

// Where the messages of standard error go when nobody would see them: a
// temporary file, shown in a message box when the program ends with 2.
std::string gUnseenPath;

// A program of the Windows subsystem has no console of its own. Its messages
// go, in this order, to: standard error when it was given one (redirected to
// a file or a pipe: whoever redirected it reads it); the console of the
// program that started it (cmd, a batch file) when that console has a window;
// otherwise (Explorer, a shortcut, a parent whose console has no window)
// nowhere a user looks, so they are kept and an error's text is shown in a
// message box at the end.
void routeMessages() {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error && error != INVALID_HANDLE_VALUE && GetFileType(error) != FILE_TYPE_UNKNOWN) return;
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (GetConsoleWindow()) {
            std::freopen("CONOUT$", "w", stdout);
            std::freopen("CONOUT$", "w", stderr);
            return;
        }
        FreeConsole();
    }
    char folder[MAX_PATH + 1];
    char path[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof folder, folder);
    if (length == 0 || length > MAX_PATH || !GetTempFileNameA(folder, "zmb", 0, path)) return;
    // Started without standard handles, the C runtime's stderr has no
    // descriptor and freopen refuses it: descriptor 2 is made first.
    if (_fileno(stderr) < 0) {
        const int descriptor = _open(path, _O_WRONLY | _O_BINARY);
        if (descriptor < 0) return;
        const bool made = _dup2(descriptor, 2) == 0;
        _close(descriptor);
        if (!made) return;
#ifndef _UCRT
        stderr->_file = 2;
#endif
    }
    if (std::freopen(path, "w+", stderr)) gUnseenPath = path;
}

// The kept messages of a run that ends with 2 (bad options or content) in a
// message box captioned "zemb"; the file goes in any case.
void showUnseenMessages(int code) {
    if (gUnseenPath.empty()) return;
    std::fflush(stderr);
    std::string text;
    if (code == 2 && std::fseek(stderr, 0, SEEK_SET) == 0) {
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, stderr)) > 0) text.append(buffer, got);
    }
    std::fclose(stderr);
    DeleteFileA(gUnseenPath.c_str());
    gUnseenPath.clear();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!text.empty()) MessageBoxA(nullptr, text.c_str(), "zemb", MB_OK);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    routeMessages();
    zemb::runProgram(__argc, __argv, {[](const zemb::Options& options, const zemb::ContentFiles* content) {
                                          static zemb::Win32Platform platform;
                                          return zemb::runInteractive(options, content, platform);
                                      },
                                      {},
                                      showUnseenMessages});
}
