/*
 * Asks standard error's descriptor: isatty tells whether it is a terminal, and TIOCGWINSZ gives
 * its width, with 80 when that fails or reports zero.
 */
#include "platform/system/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace zemb {

bool stderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

int terminalColumns() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

}  // namespace zemb
