/*
 * Starts programs with posix_spawn after a PATH search, either feeding a pipe into their standard
 * input (ChildProcess) or running them to the end (runProgram). start makes the pipe and spawn
 * sets up the child's descriptors and log file; the object keeps the pid and the pipe's writing
 * end, write feeds that end, and finish, also run by the destructor, closes it and reaps the child
 * once.
 */
#include "platform/system/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace zemb {

std::string howToInstall(const std::string& name) { return "apt-get install " + name; }

std::string findProgram(const std::string& name) {
    // A name containing a slash is taken as a path and not searched for, so "./tool" is only
    // checked for execute permission.
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // The <= bound also visits the entry after a trailing colon; an empty entry, as in
    // "/bin::/usr/bin" or an empty PATH, means the current directory.
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

namespace {

// Spawns argv with standard input from `stdinFd` (-1: inherited) and output to `logPath`.
int spawn(const std::vector<std::string>& argv, int stdinFd, int closeInChild, const std::string& logPath,
          std::string* error) {
    const std::string program = findProgram(argv.empty() ? std::string() : argv[0]);
    if (program.empty()) {
        if (error) *error = (argv.empty() ? std::string("(none)") : argv[0]) + ": program not found on PATH";
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the child in this order; the copy made on standard input does not carry
    // the pipe's close-on-exec flag.
    if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
    if (closeInChild >= 0) posix_spawn_file_actions_addclose(&actions, closeInChild);
    if (!logPath.empty()) {
        // Standard output appends to the log and standard error becomes a copy of it, so both
        // streams land in one file.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (error) *error = argv[0] + ": " + std::strerror(rc);
        return -1;
    }
    return pid;
}

int waitFor(int pid) {
    int status = 0;
    // An interrupted wait is retried; a failed wait, or a child ended by a signal, gives -1.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const std::vector<std::string>& argv, const std::string& logPath,
                                                  std::string* error) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        if (error) *error = std::string("pipe: ") + std::strerror(errno);
        return nullptr;
    }
    // A reader that goes away must give a write error, not end this process.
    signal(SIGPIPE, SIG_IGN);
    const int pid = spawn(argv, fds[0], fds[1], logPath, error);
    // The child holds its own copy of the reading end, so closing this one leaves the program as
    // the only reader, and writes fail once it ends.
    close(fds[0]);
    if (pid < 0) {
        close(fds[1]);
        return nullptr;
    }
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, fds[1]));
}

ChildProcess::~ChildProcess() { finish(); }

bool ChildProcess::write(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    // Loops over partial writes; after finish the descriptor is -1, so a nonempty write returns
    // false.
    while (size > 0 && input_ >= 0) {
        const ssize_t n = ::write(static_cast<int>(input_), bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return size == 0;
}

std::size_t ChildProcess::growPipe(std::size_t bytes) {
#ifdef F_SETPIPE_SZ
    // Above the limit the kernel refuses: try halves down to the default size.
    for (; bytes >= 65536; bytes /= 2) {
        // For example 4 MiB is tried, then 2 MiB, 1 MiB and so on; a request under 64 KiB makes no
        // call and returns 0.
        const int granted = fcntl(static_cast<int>(input_), F_SETPIPE_SZ, static_cast<int>(bytes));
        if (granted > 0) return static_cast<std::size_t>(granted);
    }
#else
    (void)bytes;
#endif
    return 0;
}

int ChildProcess::finish() {
    if (finished_) return exitCode_;
    finished_ = true;
    // Closing the writing end first gives the program end of input; waiting before that could
    // block forever on a program that reads to the end.
    if (input_ >= 0) close(static_cast<int>(input_));
    input_ = -1;
    exitCode_ = waitFor(static_cast<int>(process_));
    return exitCode_;
}

int runProgram(const std::vector<std::string>& argv, const std::string& logPath) {
    const int pid = spawn(argv, -1, -1, logPath, nullptr);
    return pid < 0 ? -1 : waitFor(pid);
}

}  // namespace zemb
