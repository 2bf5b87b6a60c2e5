// Subcommands of zembtool. Each tools/<name>_command.cpp registers one with
// ZEMB_TOOL_COMMAND; main dispatches on the first argument.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace zemb::tool {

using Args = std::vector<std::string>;

// Exit statuses shared by every subcommand.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // the work itself failed (I/O, device)
constexpr int kExitUsage = 2;    // bad arguments or bad input

struct Command {
    const char* name;     // "ops"
    const char* summary;  // one line for --help
    const char* usage;    // the full usage text of the subcommand
    int (*run)(const Args& args);  // args after the subcommand's name
};

// Adds a command to the table (used through ZEMB_TOOL_COMMAND).
bool registerCommand(const Command& command);
const std::vector<Command>& commands();

// Prints "zembtool NAME: message" on stderr and returns kExitUsage. Control
// bytes and bytes that are not UTF-8 in the message are printed escaped.
int usageError(const char* name, const std::string& message);
// `text` with control bytes (and bytes outside UTF-8 sequences) as \xNN, tab as \t.
std::string printable(const std::string& text);

// Checks the arguments from `from` on: each is one of `valued` followed by its
// value, one of `flags`, or a positional argument (at most `positionals`).
// Returns "" or the one-line problem ("unknown option '--bogus'", "--out needs
// a value", "unexpected argument 'x'").
std::string checkArguments(const Args& args, std::size_t from, std::initializer_list<const char*> valued,
                           std::initializer_list<const char*> flags, std::size_t positionals);

// Small argument helpers: "--key value" lookup, flags, numbers.
bool hasFlag(const Args& args, const std::string& flag);
// Value after `key`, or null when absent. Sets `missing` when the key is last.
const std::string* optionValue(const Args& args, const std::string& key);
std::vector<std::string> optionValues(const Args& args, const std::string& key);
bool parseDouble(const std::string& text, double& out);
bool parseInt(const std::string& text, long& out);
// Hex digits to bytes, white space ignored; false with a message on a bad
// digit or an odd number of digits (no digits at all gives no bytes).
bool parseHex(const std::string& text, std::vector<std::uint8_t>& bytes, std::string& error);
// `size` bytes as lower-case hex digits, two per byte.
std::string hexOf(const std::uint8_t* bytes, int size);
// A float as JSON text that reads back as the same single-precision value; "null" when not finite.
std::string floatJson(float value);
// Whether `text` ends with `tail`.
bool endsWith(const std::string& text, const std::string& tail);
// The whole file as bytes; false when it cannot be opened or read.
bool readFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes);
// Why `path` cannot be read, for a message: "cannot read 'PATH': is a directory"
// (or the system's reason, "No such file or directory", ...).
std::string unreadable(const std::string& path);

}  // namespace zemb::tool

#define ZEMB_TOOL_CONCAT2(a, b) a##b
#define ZEMB_TOOL_CONCAT(a, b) ZEMB_TOOL_CONCAT2(a, b)
#define ZEMB_TOOL_COMMAND(...) \
    static const bool ZEMB_TOOL_CONCAT(zembToolCommand, __LINE__) = ::zemb::tool::registerCommand({__VA_ARGS__})
