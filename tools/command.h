// Subcommands of zembtool. Each tools/<name>_command.cpp registers one with
// ZEMB_TOOL_COMMAND; main dispatches on the first argument.
#pragma once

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

// Prints "zembtool NAME: message" on stderr and returns kExitUsage.
int usageError(const char* name, const std::string& message);

// Small argument helpers: "--key value" lookup, flags, numbers.
bool hasFlag(const Args& args, const std::string& flag);
// Value after `key`, or null when absent. Sets `missing` when the key is last.
const std::string* optionValue(const Args& args, const std::string& key);
std::vector<std::string> optionValues(const Args& args, const std::string& key);
bool parseDouble(const std::string& text, double& out);
bool parseInt(const std::string& text, long& out);

}  // namespace zemb::tool

#define ZEMB_TOOL_CONCAT2(a, b) a##b
#define ZEMB_TOOL_CONCAT(a, b) ZEMB_TOOL_CONCAT2(a, b)
#define ZEMB_TOOL_COMMAND(...) \
    static const bool ZEMB_TOOL_CONCAT(zembToolCommand, __LINE__) = ::zemb::tool::registerCommand({__VA_ARGS__})
