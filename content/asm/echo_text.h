// Text that a message repeats from a source (a quoted string, a name, a
// stray character) made safe to show on one line: control characters and
// bytes that are not UTF-8 become escapes, so a message stays one line and a
// reader that splits reports at line ends sees exactly one report.
#pragma once

#include <string>
#include <string_view>

namespace zemb::contentasm {

// Tab as \t; other bytes below 0x20, 0x7f and bytes outside a well-formed
// UTF-8 sequence as \xNN (two lower-case hex digits). Everything else, a
// backslash included, stays as it is.
std::string escapeControls(std::string_view text);

}  // namespace zemb::contentasm
