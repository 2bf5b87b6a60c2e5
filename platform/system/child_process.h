// Running another program: finding it on PATH, and feeding its standard input
// through a pipe (capture hands its frames to ffmpeg this way).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zemb {

// Full path of `name` found on PATH, or "" when it is not installed.
std::string findProgram(const std::string& name);
// How a user gets `name` onto this system, for messages ("apt-get install NAME").
std::string howToInstall(const std::string& name);

class ChildProcess {
public:
    // Starts argv[0] (looked up on PATH) with a pipe to its standard input; its
    // standard output and error go to `logPath` (or are inherited when empty).
    // Null with a one-line reason in `error` when it cannot start.
    static std::unique_ptr<ChildProcess> start(const std::vector<std::string>& argv, const std::string& logPath,
                                               std::string* error = nullptr);
    ~ChildProcess();  // closes the pipe and waits for the program
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Writes all `size` bytes to the program's standard input; false when it has gone.
    bool write(const void* data, std::size_t size);
    // Asks for a pipe that holds up to `bytes` (fewer write calls and switches
    // between the two programs); Linux grants up to its limit, by default
    // 1 MiB; elsewhere nothing changes. Returns the size the pipe now has, 0 if unknown.
    std::size_t growPipe(std::size_t bytes);
    // Closes the pipe, waits for the program and returns its exit code (-1 when killed).
    int finish();

private:
    ChildProcess(std::intptr_t process, std::intptr_t input) : process_(process), input_(input) {}
    std::intptr_t process_;  // the process: its id, or its handle on Windows
    std::intptr_t input_;    // the pipe's writing end: a descriptor, or a handle on Windows; -1 once closed
    int exitCode_ = -1;
    bool finished_ = false;
};

// Runs a program to its end with inherited standard streams redirected to
// `logPath` (when not empty); returns its exit code, -1 when it could not run.
int runProgram(const std::vector<std::string>& argv, const std::string& logPath = {});

}  // namespace zemb
