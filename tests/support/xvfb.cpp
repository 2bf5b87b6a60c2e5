/*
 * Runs a private Xvfb server for display tests. start checks that Xvfb is on the path, makes a
 * temporary folder named after this process, and calls startOnce up to three times. A failed
 * attempt is stopped before the next try. startOnce launches the server in the background, waits
 * for it to write its display number, then waits until xdotool can connect. The destructor stops
 * the server and removes the folder along with its log.
 */
#include "support/xvfb.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/run_command.h"

namespace zemb::test {

namespace fs = std::filesystem;

Xvfb::~Xvfb() {
    stop();
    if (!dir_.empty()) fs::remove_all(dir_);
}

void Xvfb::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // After SIGTERM, signal 0 polls whether the process still exists, for at most 50 x 20 ms =
        // 1 s.
        for (int i = 0; i < 50 && kill(pid_, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The pid and display are cleared even if the process outlived the wait, so a second stop
    // sends no signal.
    pid_ = 0;
    display_.clear();
}

std::string Xvfb::log() const { return dir_.empty() ? std::string() : slurp(fs::path(dir_) / "xvfb.log"); }

bool Xvfb::start() {
    if (runCommand("command -v Xvfb").exitCode != 0) return false;
    dir_ = (fs::temp_directory_path() / ("zemb-xvfb-" + std::to_string(::getpid()))).string();
    fs::create_directories(dir_);
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (startOnce()) return true;
        stop();
    }
    return false;
}

// One server: -displayfd reports the number once it listens; a client connection
// (xdotool, which the display tests use anyway) then proves it accepts clients.
bool Xvfb::startOnce() {
    const fs::path displayFile = fs::path(dir_) / "display";
    // The old file is removed first, so a number left by a failed attempt is not read again.
    fs::remove(displayFile);
    const CommandResult r = runCommand("Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>" +
                                       displayFile.string() + " 2>" + (fs::path(dir_) / "xvfb.log").string() +
                                       " & echo $!");
    // "echo $!" prints the pid of the backgrounded server, which stop later signals.
    pid_ = std::atoi(r.out.c_str());
    // One 10-second deadline covers both the wait for the number and the wait for a client
    // connection.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string number;
    while (std::chrono::steady_clock::now() < deadline) {
        // A missing or still-empty file leaves `number` empty, so the loop keeps polling.
        std::istringstream(slurp(displayFile)) >> number;
        if (!number.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (number.empty()) return false;
    display_ = ":" + number;
    while (std::chrono::steady_clock::now() < deadline) {
        if (runCommand("DISPLAY=" + display_ + " xdotool getdisplaygeometry").exitCode == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

}  // namespace zemb::test
