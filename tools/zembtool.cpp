// zembtool: the content author's and tester's tool. Subcommands print JSON
// (or write the file asked for), exit 0 on success, 2 on bad input.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/command.h"

namespace zemb::tool {

namespace {
std::vector<Command>& table() {
    // A function-local static is built on first call, so registrations made from other files'
    // static initializers find it ready whatever the initialization order.
    static std::vector<Command> commands;
    return commands;
}

void printHelp(std::FILE* out) {
    std::fprintf(out,
                 "usage: zembtool COMMAND [ARGS...]\n"
                 "       zembtool COMMAND --help\n\n"
                 "Tools for the zemb demo engine: decode operator records, run texture groups,\n"
                 "build meshes, inspect and render music modules, query the renderer.\n\n"
                 "commands:\n");
    for (const Command& c : commands()) std::fprintf(out, "  %-10s %s\n", c.name, c.summary);
    std::fprintf(out, "\noptions:\n  --help     this text\n  --version  the version\n");
}
}  // namespace

bool registerCommand(const Command& command) {
    auto& commands = table();
    auto at = commands.begin();
    while (at != commands.end() && std::strcmp(at->name, command.name) < 0) ++at;
    // The list stays sorted by name: the new entry goes before the first one not less than it, so
    // a duplicate name lands ahead of the earlier entry and main's lookup finds the newer one.
    // Always returns true.
    commands.insert(at, command);
    return true;
}

const std::vector<Command>& commands() { return table(); }

int usageError(const char* name, const std::string& message) {
    // The message goes through printable so control bytes in user arguments cannot break the
    // one-line error.
    std::fprintf(stderr, "zembtool %s: %s\n", name, printable(message).c_str());
    return kExitUsage;
}

namespace {
// Length of the well-formed UTF-8 sequence at text[i] (2..4), or 0.
std::size_t utf8Sequence(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // The lead byte picks the length, e.g. 0xC3 opens a 2-byte sequence, so "é" as C3 A9 yields 2;
    // ASCII and 0x80..0xC1 yield 0.
    const std::size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (n == 0 || i + n > text.size()) return 0;
    // Each following byte must be a continuation byte (10xxxxxx), and a sequence running past the
    // end of the text gives 0.
    for (std::size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    return n;
}
}  // namespace

std::string printable(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Only complete multibyte sequences pass through unchanged; a lone high byte falls through
        // and is escaped below.
        if (c >= 0x80) {
            if (const std::size_t n = utf8Sequence(text, i)) {
                out.append(text, i, n);
                i += n;
                continue;
            }
        }
        // Tab becomes \t, while other control bytes, DEL and stray high bytes become \xNN: byte
        // 0x01 gives \x01, a lone 0xFF gives \xff.
        if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F || c >= 0x80) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return out;
}

std::string checkArguments(const Args& args, std::size_t from, std::initializer_list<const char*> valued,
                           std::initializer_list<const char*> flags, std::size_t positionals) {
    auto among = [](const std::string& a, std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (a == n) return true;
        return false;
    };
    std::size_t seen = 0;
    // Each valued option consumes the next argument, flags stand alone, anything else starting
    // with '-' (but not '-' itself) is refused, and the rest count as positionals up to the limit.
    // Example: with --out valued and one positional allowed, 'a --out f b' fails on 'b'. An empty
    // string means the arguments are acceptable.
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (among(a, valued)) {
            if (i + 1 == args.size()) return a + " needs a value";
            ++i;
        } else if (among(a, flags)) {
            continue;
        } else if (a.size() > 1 && a[0] == '-') {
            return "unknown option '" + a + "'";
        } else if (++seen > positionals) {
            return "unexpected argument '" + a + "'";
        }
    }
    return {};
}

bool hasFlag(const Args& args, const std::string& flag) {
    for (const auto& a : args)
        if (a == flag) return true;
    return false;
}

const std::string* optionValue(const Args& args, const std::string& key) {
    // Only the first occurrence counts, and a key given as the last argument has no value, so the
    // result is nullptr.
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == key) return &args[i + 1];
    return nullptr;
}

std::vector<std::string> optionValues(const Args& args, const std::string& key) {
    std::vector<std::string> out;
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == key) out.push_back(args[i + 1]);
    return out;
}

bool parseDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0';
}

bool parseInt(const std::string& text, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // Base 0 follows C prefixes: '0x10' reads as 16 and '010' as 8; any trailing characters make
    // the parse fail.
    out = std::strtol(text.c_str(), &end, 0);
    return end && *end == '\0';
}

bool parseHex(const std::string& text, std::vector<std::uint8_t>& bytes, std::string& error) {
    std::string digits;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Whitespace is dropped anywhere, even inside a byte: 'a b' reads as 0xAB. The reported
        // position is 1-based over the raw text, spaces included.
        if (std::isspace(c)) continue;
        if (!std::isxdigit(c)) {
            error = "not a hex digit: '" + std::string(1, static_cast<char>(c)) + "' at character " +
                    std::to_string(i + 1);
            return false;
        }
        digits += static_cast<char>(c);
    }
    // Both errors are found before any byte is decoded, so nothing is appended on failure; on
    // success bytes are appended to the vector without clearing it.
    if (digits.size() % 2 != 0) {
        error = "odd number of hex digits (" + std::to_string(digits.size()) + ")";
        return false;
    }
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return true;
}

std::string hexOf(const std::uint8_t* bytes, int size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < size; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

std::string floatJson(float value) {
    // JSON has no literal for NaN or infinity, so those become null; %.9g keeps enough significant
    // digits to round-trip a float.
    if (!std::isfinite(value)) return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string unreadable(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return "cannot read '" + path + "': is a directory";
    std::ifstream in(path, std::ios::binary);
    // errno is read right after the open attempt so the message can name the system's reason when
    // one was set.
    const int error = errno;
    if (!in && error != 0) return "cannot read '" + path + "': " + std::strerror(error);
    return "cannot read '" + path + "'";
}

bool readFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // A failing read (a directory opens but cannot be read) throws from the
    // stream buffer even with the stream's exceptions off.
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        bytes.clear();
        return false;
    }
    // bad() reports an unrecoverable read; reaching end of file alone does not count as failure.
    return !in.bad();
}

}  // namespace zemb::tool

int main(int argc, char** argv) {
    using namespace zemb::tool;
    // With no command at all, help goes to stderr with the usage exit code; an explicit --help or
    // -h goes to stdout with success.
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        printHelp(argc < 2 ? stderr : stdout);
        return argc < 2 ? kExitUsage : kExitOk;
    }
    if (!std::strcmp(argv[1], "--version")) {
        std::printf("zembtool %s\n", ZEMB_VERSION);
        return kExitOk;
    }
    for (const Command& c : commands()) {
        if (std::strcmp(c.name, argv[1]) != 0) continue;
        Args args(argv + 2, argv + argc);
        // A command given no arguments prints its usage as an error, so every run call receives at
        // least one argument.
        if (args.empty() || args[0] == "--help" || args[0] == "-h") {
            std::fputs(c.usage, args.empty() ? stderr : stdout);
            return args.empty() ? kExitUsage : kExitOk;
        }
        return c.run(args);
    }
    std::fprintf(stderr, "zembtool: unknown command '%s' (see zembtool --help)\n", argv[1]);
    return kExitUsage;
}
