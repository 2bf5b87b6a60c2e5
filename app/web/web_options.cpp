#include "app/web/web_options.h"

#include <charconv>

#include "scene/parts.h"

namespace zemb {

namespace {

constexpr int kMinSide = 64;
constexpr int kMaxSide = 4096;

bool parseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool parseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!parseInt(text.substr(0, x), w) || !parseInt(text.substr(x + 1), h)) return false;
    if (w < kMinSide || h < kMinSide || w > kMaxSide || h > kMaxSide) return false;
    width = w;
    height = h;
    return true;
}

}  // namespace

WebOptions parseWebOptions(const std::vector<std::string>& args, std::vector<std::string>* warnings) {
    WebOptions options;
    auto warn = [&](const std::string& text) {
        if (warnings) warnings->push_back(text);
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        const bool hasValue = i + 1 < args.size();
        const std::string value = hasValue ? args[i + 1] : std::string();
        if (name == "--part") {
            int part = 0;
            if (hasValue && parseInt(value, part) && part >= 1 && part <= kPartCount)
                options.part = part;
            else
                warn("part '" + value + "' is not a part from 1 to " + std::to_string(kPartCount) + "; starting at 1");
            i += hasValue ? 1 : 0;
        } else if (name == "--size") {
            if (!hasValue || !parseSize(value, options.width, options.height))
                warn("size '" + value + "' is not WIDTHxHEIGHT (64 to 4096 each); using 640x480");
            i += hasValue ? 1 : 0;
        } else {
            warn("unknown option '" + name + "' ignored");
        }
    }
    return options;
}

}  // namespace zemb
