/*
 * Reads the page's options from name and value argument pairs: --part and --size each take the
 * argument after them when there is one. An unknown name is skipped alone with a warning, so its
 * value is then read as a name. A value out of range keeps the default and adds a warning. With
 * null `warnings` nothing is reported. webOptionsOf drops the program name and prints each
 * warning.
 */
#include "app/web/web_options.h"

#include <algorithm>
#include <cstdio>

#include "app/runtime/option_values.h"
#include "scene/parts.h"

namespace zemb {

WebOptions parseWebOptions(const std::vector<std::string>& args, std::vector<std::string>* warnings) {
    WebOptions options;
    auto warn = [&](const std::string& text) {
        if (warnings) warnings->push_back(text);
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // A last option with no value is checked as an empty string and so warns with ''.
        const bool hasValue = i + 1 < args.size();
        const std::string value = hasValue ? args[i + 1] : std::string();
        if (name == "--part") {
            if (const auto part = parseWholeNumber(value, 1, kPartCount))
                options.part = *part;
            else
                warn("part '" + value + "' is not a part from 1 to " + std::to_string(kPartCount) + "; starting at 1");
            // The value is used up even when refused: in "--part x --size 800x600", x warns and
            // the size is still read.
            i += hasValue ? 1 : 0;
        } else if (name == "--size") {
            // A URL may spell the x in capitals.
            std::string size = value;
            // "800X600" becomes "800x600".
            std::replace(size.begin(), size.end(), 'X', 'x');
            if (const auto wh = parseSize(size, kMinPageSide, kMaxPageSide, kMinPageSide, kMaxPageSide)) {
                options.width = wh->first;
                options.height = wh->second;
            } else {
                warn("size '" + value + "' is not WIDTHxHEIGHT (" + std::to_string(kMinPageSide) + " to " +
                     std::to_string(kMaxPageSide) + " each); using 640x480");
            }
            i += hasValue ? 1 : 0;
        } else {
            // In "--speed 2" both "--speed" and "2" warn.
            warn("unknown option '" + name + "' ignored");
        }
    }
    return options;
}

WebOptions webOptionsOf(int argc, char** argv) {
    std::vector<std::string> warnings;
    const WebOptions options = parseWebOptions({argv + 1, argv + argc}, &warnings);
    for (const std::string& warning : warnings) std::printf("zemb: %s\n", warning.c_str());
    return options;
}

}  // namespace zemb
