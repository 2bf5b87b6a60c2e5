// Running the project's programs from tests.
#pragma once

#include <string>

namespace zemb::test {

struct CommandResult {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs `commandLine` through the shell and captures both streams.
CommandResult runCommand(const std::string& commandLine);

// The whole file as bytes ("" when it cannot be read).
std::string slurp(const std::string& path);

// Path of a program built by this build (zembtool, zemb).
std::string builtProgram(const std::string& name);

}  // namespace zemb::test
