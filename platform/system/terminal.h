// Whether the standard streams are terminals (progress bars only go to one).
#pragma once

namespace zemb {

// True when standard error is a terminal.
bool stderrIsTerminal();
// Columns of the terminal on standard error (80 when unknown).
int terminalColumns();

}  // namespace zemb
