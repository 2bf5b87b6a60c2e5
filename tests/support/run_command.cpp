/*
 * Runs a shell command with standard output and error sent to fresh temporary files, then reads
 * both back and deletes them.
 */
#include "support/run_command.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace zemb::test {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

CommandResult runCommand(const std::string& commandLine) {
    // mkstemp fills in the XXXXXX and creates the file. The descriptors are closed at once because
    // the shell reopens the paths by name.
    char outPath[] = "/tmp/zemb-test-outXXXXXX";
    char errPath[] = "/tmp/zemb-test-errXXXXXX";
    const int outFd = mkstemp(outPath);
    const int errFd = mkstemp(errPath);
    close(outFd);
    close(errFd);
    const std::string full = commandLine + " >" + outPath + " 2>" + errPath;
    const int status = std::system(full.c_str());
    CommandResult result;
    // A command killed by a signal gives -1 instead of an exit code.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = slurp(outPath);
    result.err = slurp(errPath);
    std::remove(outPath);
    std::remove(errPath);
    return result;
}

std::string builtProgram(const std::string& name) { return std::string(ZEMB_BINARY_DIR) + "/" + name; }

}  // namespace zemb::test
