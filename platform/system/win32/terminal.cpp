// The console on Windows: standard error is a terminal when it is a console
// (not a file, a pipe or the NUL device) that follows the escape sequences
// the progress bar writes, which the console is asked to do here (Windows 10
// and later can; on older consoles the bar is left out as for a file).
#include "platform/system/terminal.h"

#include <windows.h>

namespace zemb {

bool stderrIsTerminal() {
    const HANDLE console = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (!::GetConsoleMode(console, &mode)) return false;
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) ||
           ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

int terminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &info)) {
        const int columns = info.srWindow.Right - info.srWindow.Left + 1;
        if (columns > 0) return columns;
    }
    return 80;
}

}  // namespace zemb
